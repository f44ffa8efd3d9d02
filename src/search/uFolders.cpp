#include "search/uFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace penwick {

namespace {

unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

[[noreturn]] void maskError(std::string_view mask, std::size_t position) {
    throw EMaskError("'" + std::string(mask) + "' is an invalid mask at (" + std::to_string(position) + ")");
}

}  // namespace

TMask::State TMask::makeState(Kind what, unsigned char literal) {
    State s;
    s.What = what;
    s.Literal = literal;
    return s;
}

bool TMask::State::Accepts(unsigned char c) const {
    switch (What) {
    case Kind::Literal: return upper(c) == Literal;
    case Kind::Any: return true;
    case Kind::Set: return Members.test(upper(c)) != Negate;
    case Kind::End: return false;
    }
    return false;
}

TMask::TMask(std::string_view mask) {
    bool skipPending = false;
    int skips = 0;
    // Every added state takes the pending "*"; the 31st such state is one too many.
    auto add = [&](State s, std::size_t position) {
        s.Skip = skipPending;
        skipPending = false;
        if (s.Skip && ++skips > kMaxMaskSkips) maskError(mask, position);
        states_.push_back(std::move(s));
    };
    std::size_t i = 0;
    while (i < mask.size()) {
        const auto c = static_cast<unsigned char>(mask[i]);
        const std::size_t position = i + 1;
        if (c == '*') {
            skipPending = true;
            ++i;
        } else if (c == '?') {
            if (!skipPending) add(makeState(Kind::Any), position);
            ++i;
        } else if (c == '[') {
            State s = makeState(Kind::Set);
            ++i;
            if (i < mask.size() && mask[i] == '!') {
                s.Negate = true;
                ++i;
            }
            bool closed = false;
            while (i < mask.size()) {
                const auto m = static_cast<unsigned char>(mask[i]);
                if (m == ']') {
                    closed = true;
                    break;
                }
                if (m == '-') maskError(mask, i + 1);  // no character before it
                if (i + 1 < mask.size() && mask[i + 1] == '-') {
                    // A range; the character after "-" is its end, whatever it is ("]" too).
                    if (i + 2 >= mask.size()) break;
                    const unsigned char to = upper(static_cast<unsigned char>(mask[i + 2]));
                    for (unsigned v = upper(m); v <= to; ++v) s.Members.set(v);
                    i += 3;
                    continue;
                }
                s.Members.set(upper(m));
                ++i;
            }
            if (!closed) maskError(mask, mask.size() + 1);
            if (s.Members.none()) maskError(mask, i + 1);
            ++i;  // the "]"
            add(std::move(s), position);
        } else {
            add(makeState(Kind::Literal, upper(c)), position);
            ++i;
        }
    }
    add(makeState(Kind::End), mask.size() + 1);
}

bool TMask::MatchesFileName(std::string_view name) const {
    struct Resume {
        std::size_t Pos, State;
    };
    Resume stack[1];
    int depth = 0;
    std::size_t pos = 0, st = 0;
    const std::size_t n = name.size();
    for (;;) {
        bool failed = false;
        while (st < states_.size()) {
            const State& s = states_[st];
            if (s.Skip) {
                if (s.What == Kind::End) pos = n;
                else {
                    while (pos < n && !s.Accepts(static_cast<unsigned char>(name[pos]))) ++pos;
                    if (pos >= n) {
                        failed = true;
                        break;
                    }
                    // Only the latest "*" is worth resuming: once the states after an earlier
                    // "*" have matched at their first place, any later place for them leaves
                    // less to the rest, which the latest "*" can absorb anyway. Keeping every
                    // resume point would try them all, exponential in the number of "*".
                    depth = 0;
                    stack[depth++] = Resume{pos + 1, st};
                }
            }
            if (s.What == Kind::End) {
                if (pos != n) failed = true;
                break;
            }
            if (pos >= n || !s.Accepts(static_cast<unsigned char>(name[pos]))) {
                failed = true;
                break;
            }
            ++pos;
            ++st;
        }
        if (!failed) return true;
        if (depth == 0) return false;
        --depth;
        pos = stack[depth].Pos;
        st = stack[depth].State;
    }
}

bool TMaskList::Matches(std::string_view name) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& m) { return m->Mask.MatchesFileName(name); });
}

void AddMaskList(TMaskList& list, std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view entry = text.substr(start, end - start);
        while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
        if (!entry.empty()) list.Items().push_back(std::make_unique<TMultiMask>(entry));
        if (end == text.size()) break;
        start = end + 1;
    }
}

std::string FilterToMaskText(std::string_view filter) {
    std::string out;
    for (char c : filter) {
        if (c == ';') out += ", ";
        else out += c;
    }
    return out;
}

void TSearchFolders::ClearFiles() {
    Files.clear();
    FoundCount = 0;
    FoundSize = 0;
}

void TSearchFolders::ScanFolders() {
    ClearFiles();
    masks_ = TMaskList();
    AddMaskList(masks_, FileMask);
    Stopped = false;
    // One tree on this platform: "all disks" and "a disk" both mean the root.
    std::string dir = ScanOptions == TScanOptions::soSpecifiedDir ? ScanDir : std::string("/");
    if (dir.empty()) dir = "/";
    std::vector<FolderId> inside;
    walk(dir, inside);
    masks_ = TMaskList();
    if (OnChanged) OnChanged(FoundCount, FoundSize);
}

void TSearchFolders::walk(const std::string& dir, std::vector<FolderId>& inside) {
    if (OnProcess) OnProcess(dir, FoundCount, FoundSize);
    // Opened once and looked at through the descriptor: the path is walked one time, not twice.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat self {};
    if (fd < 0 || ::fstat(fd, &self) != 0) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        if (OnError) OnError(dir, std::strerror(err));
        return;
    }
    const FolderId id{static_cast<std::uint64_t>(self.st_dev), static_cast<std::uint64_t>(self.st_ino)};
    if (std::find(inside.begin(), inside.end(), id) != inside.end()) {  // a link back up the tree
        ::close(fd);
        return;
    }
    DIR* d = ::fdopendir(fd);
    if (!d) {
        const int err = errno;
        ::close(fd);
        if (OnError) OnError(dir, std::strerror(err));
        return;
    }
    // Each name with what its folder entry says it is (DT_UNKNOWN where the file system does not
    // tell), so plain files and folders need no look of their own.
    std::vector<std::pair<std::string, unsigned char>> names;
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name, e->d_type);
    }
    const int listErr = errno;
    // The entries are looked at relative to the open folder, with no walk of the whole path for
    // each, while the tree is not so deep that the folders held open would crowd out the files.
    constexpr std::size_t kHeldFolders = 64;
    std::unique_ptr<DIR, int (*)(DIR*)> held(d, ::closedir);
    if (inside.size() >= kHeldFolders) held.reset();
    if (listErr != 0 && OnError) OnError(dir, std::strerror(listErr));
    std::sort(names.begin(), names.end());  // std::string compares as unsigned bytes

    const std::string prefix = (!dir.empty() && dir.back() == '/') ? dir : dir + "/";
    inside.push_back(id);
    for (const auto& [name, type] : names) {
        if (Stopped || (StopRequested && StopRequested())) {
            Stopped = true;
            break;
        }
        const std::string path = prefix + name;
        if (type == DT_DIR) {  // a folder itself, never a link; its walk looks at it
            if (DoRecursive) walk(path, inside);
            continue;
        }
        // The masks first: a plain file they refuse needs no look at all.
        if (type == DT_REG && !masks_.Matches(name)) continue;
        struct stat st {};
        if (type != DT_REG || StatFiles) {
            const int looked = held ? ::fstatat(::dirfd(held.get()), name.c_str(), &st, 0) : ::stat(path.c_str(), &st);
            if (looked != 0) continue;  // a dangling link, or gone since the listing
            if (S_ISDIR(st.st_mode)) {
                if (DoRecursive) walk(path, inside);
                continue;
            }
            if (!S_ISREG(st.st_mode) || (type != DT_REG && !masks_.Matches(name))) continue;
        }
        ++FoundCount;
        FoundSize += st.st_size;
        if (UpdateList) {
            Files.push_back(TFilePack{name, prefix, st.st_size, static_cast<std::uint32_t>(st.st_mode),
                                      static_cast<std::int64_t>(st.st_mtime), static_cast<std::uint64_t>(st.st_dev),
                                      static_cast<std::uint64_t>(st.st_ino)});
            if (OnUpdateProc) OnUpdateProc(path);
        }
    }
    inside.pop_back();
}

}  // namespace penwick
