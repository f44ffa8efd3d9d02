#include "search/uThreadFindReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "base/uFileIO.h"
#include "base/uTextRewrite.h"
#include "base/SynUnicode.h"
#include "base/uCodepages.h"
#include "search/uDataReader.h"
#include "search/uFolders.h"
#include "search/uLiteralScan.h"
#include "search/uSearch.h"

namespace penwick {

namespace {

// The job's switches.
struct TJobOptions {
    bool MatchCase = false, WholeWords = false, DispLines = false, Recurse = false, RegExp = false,
         MatchCount = false, CheckBinary = false, SkipBinary = false, DoReplace = false, EscapeSeq = false,
         Backup = true, ForceBakFiles = false;
};

struct TFileKey {
    std::uint64_t Dev = 0, Ino = 0;
    auto operator<=>(const TFileKey&) const = default;
};

TFileKey keyOf(const struct stat& st) {
    return TFileKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool hasBakExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return SameTextAscii(std::string_view(path).substr(dot), ".bak");
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool entryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A file's bytes as text, decoded as a first open decodes them (mark, UTF-8, mark-less UTF-16, else
// the ANSI code page, or DOS Cyrillic where a Cyrillic code page makes that the likely reading),
// and encoded back the same way. The ANSI code page is the user's setting, looked up once per run,
// and only once a file needs it: looking it up per file would read the settings store for every
// file of a tree, and a tree of UTF-8 and ASCII text never needs it at all.
class TAnsiPages {
public:
    const std::shared_ptr<const TCodePage>& Ansi() const {
        lookUp();
        return ansi_;
    }
    bool Cyrillic() const {
        lookUp();
        return cyrillic_;
    }

private:
    void lookUp() const {
        std::call_once(once_, [this] {
            ansi_ = TCodePage::ForCharset(kCharsetWindows);
            cyrillic_ = UserAnsiCodePage() == kCyrillicAnsiCodePage;
        });
    }
    mutable std::once_flag once_;  // readers share one
    mutable std::shared_ptr<const TCodePage> ansi_;
    mutable bool cyrillic_ = false;
};

struct TFileText {
    TEncoding Encoding = TEncoding::Ansi;
    bool Mark = false;
    std::shared_ptr<const TCodePage> Page;  // 8-bit text: chosen when it is first decoded
    std::string OddTail;  // the odd last byte of UTF-16 bytes, written back after the text
    const TAnsiPages* Pages = nullptr;

    // Whether the raw bytes already tell the text holds a NUL (8-bit and UTF-8 text: a NUL byte is
    // a NUL character), so a binary file to be skipped need not be decoded at all.
    bool RawNulTells() const { return Encoding == TEncoding::Ansi || Encoding == TEncoding::Utf8; }

    std::string_view Detect(std::string_view bytes, const TAnsiPages& pages) {
        Encoding = DetectEncoding(bytes);
        const std::string_view mark = ByteOrderMark(Encoding);
        Mark = !mark.empty() && bytes.substr(0, mark.size()) == mark;
        Pages = &pages;
        return Mark ? bytes.substr(mark.size()) : bytes;
    }
    std::string Decode(std::string_view body) {
        switch (Encoding) {
        case TEncoding::Utf8: return std::string(body);
        case TEncoding::Utf16LE:
        case TEncoding::Utf16BE:
            OddTail = body.size() % 2 ? std::string(body.substr(body.size() - 1)) : std::string();
            return Utf16BytesToUtf8(body.substr(0, body.size() - OddTail.size()), Encoding == TEncoding::Utf16BE);
        case TEncoding::Ansi: break;
        }
        Page = Pages->Cyrillic() && LooksDosCyrillic(body) ? TCodePage::ForCharset(kCharsetDos) : Pages->Ansi();
        // Every code page of the charset list reads ASCII as ASCII: most source files need no
        // conversion at all.
        if (isAscii(body)) return std::string(body);
        return Page->Decode(body);
    }
    static bool isAscii(std::string_view s) {
        const char* p = s.data();
        std::size_t n = s.size(), i = 0;
        std::uint64_t any = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            any |= w;
        }
        for (; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
        return (any & 0x8080808080808080ull) == 0;
    }
    std::string Encode(std::string_view text, std::size_t* unmappable) const {
        std::string out(Mark ? ByteOrderMark(Encoding) : std::string_view());
        switch (Encoding) {
        case TEncoding::Utf8: out += text; break;
        case TEncoding::Utf16LE:
        case TEncoding::Utf16BE:
            out += Utf8ToUtf16Bytes(text, Encoding == TEncoding::Utf16BE, unmappable);
            out += OddTail;
            break;
        case TEncoding::Ansi: out += Page->Encode(text, unmappable); break;
        }
        return out;
    }
};

// What one file produced, before it is handed on in walk order.
struct TFileOutcome {
    std::vector<TFindResult> Results;
    std::int64_t Matches = 0;
};

// The job's matching as one reader needs it: each reader owns its matcher (a compiled expression
// keeps per-search state).
struct TFileReader {
    const TJobOptions& Options;
    TSearch Matcher;
    const TLiteralScan Scan;
    std::string Path;
    TFileOutcome* Out = nullptr;

    TFileReader(const TJobOptions& options, const TSearchQuery& query, const std::string& replacement)
        : Options(options), Matcher(query, options.DoReplace, replacement), Scan(RequiredLiteral(query)) {
        Matcher.OnMatch = [this](const TMatch& m) {
            ++Out->Matches;
            if (Options.MatchCount) return;
            // Built in one allocation: a file full of matches makes one line per match.
            std::string text;
            text.reserve(Path.size() + 48 + (Options.DispLines ? m.Text.size() + 2 : 0));
            text += Path;
            text += " [";
            text += std::to_string(m.Line);
            text += ", ";
            text += std::to_string(m.Column);
            text += "] \"";
            if (Options.DispLines) {
                text += ": ";
                text += m.Text;
            }
            text += '"';
            Out->Results.push_back(TFindResult{TFindResultKind::Occurrence, std::move(text), Path, m.Line, m.Column});
        };
    }

    // Reads, decodes and matches one file. `bytes` is the reader's buffer: searching, it is only
    // ever grown, so a file read into it costs no zeroing of memory, and holds the file's bytes
    // first; replacing, it is left holding exactly the bytes read, for the backup. How the file was
    // decoded stays in `decoded`. `walked`: a folder walk has just seen the name as a plain file.
    // `key` receives which file it is (also when it could not be opened, where that can be
    // told). Returns false when the file was not matched (read error, binary, empty).
    bool Read(const std::string& path, bool walked, const TAnsiPages& pages, TFileOutcome& out, TFileText& decoded,
              std::string& bytes, std::optional<TFileKey>& key) {
        Path = path;
        Out = &out;
        std::size_t n = 0;
        try {
            struct stat st {};
            const int fd = walked ? OpenWalkedFileForReading(path, &st) : OpenRegularFileForReading(path, &st);
            struct Closer {
                int fd;
                ~Closer() { ::close(fd); }
            } closer{fd};
            key = keyOf(st);
            // A binary file to be skipped is known by its first bytes: the encoding is told by the
            // first kUtf8ProbeSize bytes (and the few after them), and in 8-bit or UTF-8 text a
            // NUL byte there settles it, so the rest is never read.
            const std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
            n = readInto(fd, path, bytes, 0, size, kUtf8ProbeSize + 8);
            if (Options.SkipBinary && std::memchr(bytes.data(), 0, n) && decodedIsRaw(std::string_view(bytes.data(), n), pages))
                return false;
            // Searching with a literal every match holds, a big file goes by a window at a time:
            // most hold no candidate and never need to be in memory whole, and each window is
            // looked at while it is still in the cache it was read into.
            if (Scan.Active() && !Options.DoReplace && !mayMatchWindowed(fd, path, bytes, n, size)) return false;
            n = readInto(fd, path, bytes, n, size, 0);
        } catch (const EFileError& e) {
            struct stat st {};
            if (!key && ::stat(path.c_str(), &st) == 0) key = keyOf(st);
            out.Results.push_back(error("Can't open file " + path + ": " + e.Reason(), {}));
            return false;
        }
        const std::string_view raw(bytes.data(), n);
        // Most files of a tree cannot match: without a zero byte, the bytes tell it in every reading
        // (see uLiteralScan.h), and such a file is never decoded, split or matched.
        if (Scan.Active() && Scan.Find(raw) == std::string::npos && !std::memchr(raw.data(), 0, raw.size())) {
            if (Options.DoReplace) bytes.resize(n);
            return false;
        }
        // Decoded as a first open decodes it, so a UTF-16 file is text and not a binary guess.
        const std::string_view body = decoded.Detect(raw, pages);
        // In 8-bit and UTF-8 text a NUL byte is a NUL character: one look at the bytes settles
        // whether there is one, for every step after this.
        const bool rawNoNul = decoded.RawNulTells() && !std::memchr(body.data(), 0, body.size());
        if (Options.SkipBinary && decoded.RawNulTells() && !rawNoNul) return false;
        std::string text;
        bool noNul = false;
        // UTF-8 without a mark, or ASCII, is its own text: taken over rather than copied, unless a
        // rewrite needs the bytes read for its backup.
        if (!Options.DoReplace && !decoded.Mark &&
            (decoded.Encoding == TEncoding::Utf8 || (decoded.Encoding == TEncoding::Ansi && TFileText::isAscii(body)))) {
            bytes.resize(n);
            text = std::move(bytes);
            noNul = rawNoNul;
        } else {
            text = decoded.Decode(body);
            if (Options.DoReplace) bytes.resize(n);
        }
        if (!noNul && (Options.CheckBinary || Options.SkipBinary)) {
            const std::size_t nul = text.find('\0');
            if (nul != std::string::npos) {
                if (Options.SkipBinary) return false;
                std::replace(text.begin() + static_cast<std::ptrdiff_t>(nul), text.end(), '\0', '\a');
            }
        }
        if (text.empty()) return false;
        Matcher.SetText(std::move(text), noNul);
        try {
            Matcher.Execute();
        } catch (const ESearchError& e) {
            out.Results.push_back(error("Regular Expression Error: " + SearchErrorText(e), path));
            return false;
        }
        // Searching only: the text's buffer goes back to the caller for the next file (a rewrite
        // still needs the bytes read, and the matcher's text).
        if (!Options.DoReplace) {
            std::string back = Matcher.ReleaseText();
            if (back.capacity() > bytes.capacity()) bytes = std::move(back);
        }
        if (out.Matches > 0 && !Options.MatchCount)
            out.Results.push_back(TFindResult{TFindResultKind::Separator, {}, {}, 0, 0});
        return out.Matches > 0;
    }

    static constexpr std::size_t kWindow = 256 * 1024;

    // Reads the file on from the `n` bytes in `buf` a window at a time, as long as no window holds
    // the literal or a zero byte (either needs the whole file decoded and matched). False when the
    // file ended without one: it has no match. True with `buf` and `n` holding the file's bytes
    // from its start, the rest still to be read.
    bool mayMatchWindowed(int fd, const std::string& path, std::string& buf, std::size_t& n, std::size_t size) const {
        const std::size_t keep = Scan.Needle().size() - 1;  // a candidate may straddle two windows
        std::size_t offset = 0;                              // where in the file buf[0] is
        std::size_t nulFrom = 0;                             // bytes before it were looked at
        for (;;) {
            n = readInto(fd, path, buf, n, size ? size - offset : 0, kWindow);
            const std::string_view window(buf.data(), n);
            if (Scan.Find(window) != std::string::npos || std::memchr(buf.data() + nulFrom, 0, n - nulFrom)) break;
            if (n < kWindow || (size && offset + n >= size)) return false;  // the end of the file
            const std::size_t kept = std::min(keep, n);
            std::memmove(buf.data(), buf.data() + n - kept, kept);
            offset += n - kept;
            n = nulFrom = kept;
        }
        if (offset == 0) return true;
        // The window that may match is not the first: the file is read again from its start.
        if (::lseek(fd, 0, SEEK_SET) != 0) throw EFileError("read", path, std::strerror(errno), errno);
        n = 0;
        return true;
    }

    static bool decodedIsRaw(std::string_view bytes, const TAnsiPages& pages) {
        TFileText t;
        t.Detect(bytes, pages);
        return t.RawNulTells();
    }

    // Reads on from `have` bytes into `buf` (grown as needed, never shrunk) and returns how many
    // it holds: up to `limit` when not 0, else to the end. `size` is what the file held when
    // opened (0: unknown), so one read usually takes it all, and what it held then is what is
    // searched: no read just to see its end. (A file that grows meanwhile is caught before any
    // rewrite: its size no longer agrees.)
    static std::size_t readInto(int fd, const std::string& path, std::string& buf, std::size_t have, std::size_t size,
                                std::size_t limit) {
        for (;;) {
            if (size && have >= size) return have;
            if (limit && have >= limit) return have;
            std::size_t want = size ? size - have : std::size_t{1} << 16;
            if (limit) want = std::min(want, limit - have);
            if (buf.size() < have + want) buf.resize(have + want);
            const ssize_t got = ::read(fd, buf.data() + have, want);
            if (got < 0) {
                const int err = errno;
                if (err == EINTR) continue;
                throw EFileError("read", path, std::strerror(err), err);
            }
            if (got == 0) return have;
            have += static_cast<std::size_t>(got);
        }
    }

    static TFindResult error(std::string text, const std::string& path) {
        return TFindResult{TFindResultKind::Error, std::move(text), path, 0, 0};
    }
};

}  // namespace

struct TThreadFindReplace::Impl {
    std::vector<std::string> job;
    TFindReplaceEvents& events;
    std::thread thread;

    mutable std::mutex mutex;  // guards the fields below it up to `results`
    std::condition_variable wake;
    bool paused = false, stop = false, finished = false, started = false;
    TFindCounts counts;
    std::string findText, replaceText, fatal;
    bool replacing = false;
    std::vector<TFindResult> results;

    int workers = 0;
    TJobOptions options;
    std::string filter = "*.*";
    std::int64_t idle = 0;
    std::vector<std::string> files, dirs;
    std::set<TFileKey> processed;
    TMaskList masks;
    std::unique_ptr<TSearchQuery> query;  // null when only listing files
    std::unique_ptr<TFileReader> reader;  // the worker's own, for replacements and a single reader
    std::unique_ptr<TAnsiPages> pages;
    std::string singleBuffer;  // the worker's reading buffer when it reads alone
    // A reader's buffer above this size is given back after the file: one huge file does not keep
    // its memory for the whole run.
    static constexpr std::size_t kKeptBuffer = 16u << 20;
    std::chrono::steady_clock::time_point startTime;

    // Parallel reading: files are handed to readers in walk order and their outcomes taken back in
    // the same order, never more than `ahead` at a time. Readers take the next file themselves and
    // sleep only when there is none; the worker sleeps only when too far ahead, and then until
    // half of what is pending is done, so neither side wakes the other for every file.
    struct Task {
        std::string Path;
        bool Walked = false;  // a folder walk has just seen it as a plain file
        TFileOutcome Outcome;
        std::optional<TFileKey> Key;
        bool Done = false;
    };
    std::mutex poolMutex;  // guards the fields below it
    std::condition_variable poolWake, poolDone;
    std::deque<std::unique_ptr<Task>> pending;  // in walk order, taken back from the front
    std::size_t nextToRead = 0;                 // index into `pending` of the first file no reader took
    int idleReaders = 0;
    const Task* waitingFor = nullptr;  // what the worker sleeps on, if it does
    bool poolClosing = false;
    std::atomic<bool> poolStop{false};  // a stop request, as the readers see it between files
    std::vector<std::thread> pool;
    std::size_t ahead = 0;

    Impl(std::vector<std::string> lines, TFindReplaceEvents& e) : job(std::move(lines)), events(e) {}

    bool stopRequested() {
        std::lock_guard lock(mutex);
        return stop;
    }
    // Holds still here while paused; answers whether a stop was requested.
    bool checkpoint() {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return !paused || stop; });
        return stop;
    }

    // The lines are moved into the list under the lock and handed to the events from there: only
    // this thread ever changes the list, so reading it unlocked here is safe.
    void add(TFindResult r) {
        std::size_t at = 0;
        {
            std::lock_guard lock(mutex);
            at = results.size();
            results.push_back(std::move(r));
        }
        events.OnResult(results[at]);
    }
    void take(TFileOutcome& o) {
        std::size_t first = 0;
        {
            std::lock_guard lock(mutex);
            counts.TotalMatches += o.Matches;
            if (o.Matches > 0) ++counts.MatchedFiles;
            first = results.size();
            results.insert(results.end(), std::make_move_iterator(o.Results.begin()),
                           std::make_move_iterator(o.Results.end()));
        }
        for (std::size_t i = first; i < first + o.Results.size(); ++i) events.OnResult(results[i]);
    }

    void readJob() {
        const TDataReader r(job);
        TJobOptions& o = options;
        const std::string find = r.ReadString("main", "findtext", "");
        std::string replace = r.ReadString("main", "replacetext", find);
        auto sw = [&](const char* name, bool& bit) { bit = r.ReadBool("main", name, bit); };
        sw("doreplace", o.DoReplace);
        sw("checkbinary", o.CheckBinary);
        sw("skipbinary", o.SkipBinary);
        sw("matchcase", o.MatchCase);
        sw("forcebakfiles", o.ForceBakFiles);
        sw("wholewords", o.WholeWords);
        sw("displines", o.DispLines);
        sw("recurse", o.Recurse);
        sw("regexp", o.RegExp);
        sw("escapeseq", o.EscapeSeq);
        sw("backup", o.Backup);
        sw("matchcount", o.MatchCount);
        filter = r.ReadString("main", "filefilter", "*.*");
        idle = std::max<std::int64_t>(0, r.ReadInteger("main", "idle", 0));
        auto list = [&](const char* section, std::vector<std::string>& into) {
            const std::int64_t count = r.ReadInteger(section, "count", 0);
            for (std::int64_t i = 1; i <= count; ++i) {
                std::string v = r.ReadString(section, std::to_string(i), "");
                if (!v.empty()) into.push_back(std::move(v));
            }
        };
        list("files", files);
        list("dirs", dirs);
        filter = FilterToMaskText(filter);
        if (o.DoReplace) {
            if (!find.empty()) o.CheckBinary = o.SkipBinary = true;  // a file with a NUL is never rewritten
            else o.DoReplace = false;
        }
        if (o.EscapeSeq) replace = DecodeEscapes(replace);
        std::lock_guard lock(mutex);
        findText = find;
        replaceText = replace;
        replacing = o.DoReplace;
    }

    void run() {
        startTime = std::chrono::steady_clock::now();
        try {
            readJob();
            AddMaskList(masks, filter);
            if (!findText.empty()) {
                pages = std::make_unique<TAnsiPages>();
                query = std::make_unique<TSearchQuery>(
                    TSearchQuery{findText, options.RegExp, options.MatchCase, options.WholeWords});
                reader = std::make_unique<TFileReader>(options, *query, replaceText);
            }
            startPool();
            for (const std::string& f : files) {
                if (checkpoint()) break;
                if (masks.Matches(baseName(f))) perFile(f, nullptr, false);
            }
            for (const std::string& d : dirs) {
                if (checkpoint()) break;
                TSearchFolders walker;
                walker.DoRecursive = options.Recurse;
                walker.ScanOptions = TScanOptions::soSpecifiedDir;
                walker.FileMask = filter;
                walker.UpdateList = true;
                walker.ScanDir = d.back() == '/' ? d : d + "/";
                // Searching, each file's device and inode come from its open descriptor; a rewrite
                // needs them before the file is read, from the walker's own look at it.
                walker.StatFiles = options.DoReplace || !query;
                walker.OnUpdateProc = [this, &walker](const std::string& p) {
                    const TFilePack& f = walker.Files.back();
                    const TFileKey key{f.Dev, f.Ino};
                    perFile(p, walker.StatFiles ? &key : nullptr, true);
                };
                walker.OnError = [this](const std::string& dir, const std::string& why) {
                    drainAll();
                    add(TFindResult{TFindResultKind::Error, "Can't open folder " + dir + ": " + why, {}, 0, 0});
                };
                walker.StopRequested = [this] { return checkpoint(); };
                walker.ScanFolders();
                walker.ClearFiles();  // the run keeps no list of its own; the walker's is not needed
            }
        } catch (const EMaskError& e) {
            setFatal(e.what());
        } catch (const ESearchError& e) {
            setFatal("Regular Expression Error: " + SearchErrorText(e));
        } catch (const std::exception& e) {
            setFatal(e.what());
        }
        stopPool();
        const auto elapsed = std::chrono::steady_clock::now() - startTime;
        bool stopped = false;
        {
            std::lock_guard lock(mutex);
            counts.Seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
            stopped = stop;
            finished = true;
        }
        if (!stopped) events.OnDone(Counts());
    }

    TFindCounts Counts() {
        std::lock_guard lock(mutex);
        return counts;
    }

    void setFatal(std::string message) {
        std::lock_guard lock(mutex);
        fatal = std::move(message);
    }

    // `known`: the walker's device and inode of the file, so it is not looked at twice. `walked`:
    // the name comes from a folder walk (a name from the job's file list is looked at first, so a
    // missing file gets its own line).
    void perFile(const std::string& path, const TFileKey* known, bool walked) {
        if (checkpoint()) return;
        if (!options.ForceBakFiles && hasBakExtension(path)) return;
        std::optional<TFileKey> key;
        if (known) key = *known;
        else if (!walked) {
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0) {
                drainAll();
                add(TFindResult{TFindResultKind::Error, "File \"" + path + "\" not fount", {}, 0, 0});
                return;
            }
            key = keyOf(st);
        }
        // Keyed by device and inode: a file reached twice (a link, a listed and walked file) is
        // processed once. A file searched is known by its descriptor, so it is let through here
        // when only its name was seen, and one of its names is dropped when its outcome is taken
        // (firstVisit), in walk order.
        const bool searching = query && !options.DoReplace;
        if (key && !searching && !processed.insert(*key).second) return;
        {
            std::lock_guard lock(mutex);
            ++counts.SearchedFiles;
        }
        if (!query) {
            drainAll();
            if (!options.MatchCount)
                add(TFindResult{TFindResultKind::FileListed, path + " [1, 1] \"\"", path, 1, 1});
            return;
        }
        if (idle > 0) std::this_thread::sleep_for(std::chrono::milliseconds(idle));
        if (!stopRequested()) events.OnFile(path, Counts());
        if (options.DoReplace) replaceIn(path);
        else dispatch(path, walked && !known);
    }

    // A searched file's first name in walk order: true, and from then on it is known; false for
    // any later name of it, whose outcome is dropped and which is not counted as searched.
    bool firstVisit(const std::optional<TFileKey>& key) {
        if (!key || processed.insert(*key).second) return true;
        std::lock_guard lock(mutex);
        --counts.SearchedFiles;
        return false;
    }

    // --- reading in parallel -------------------------------------------------------------------

    void startPool() {
        if (!query || options.DoReplace) return;
        int n = workers;
        if (n <= 0) n = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
        if (n <= 1) return;
        ahead = static_cast<std::size_t>(n) * 32;
        for (int i = 0; i < n; ++i)
            pool.emplace_back([this, &pages = *pages] {
                TFileReader own(options, *query, replaceText);
                // One buffer for every file this reader reads: no allocation, and no fresh pages
                // to fault in, per file.
                std::string bytes;
                std::unique_lock lock(poolMutex);
                for (;;) {
                    while (!poolClosing && nextToRead == pending.size()) {
                        ++idleReaders;
                        poolWake.wait_for(lock, kIdleLook);
                        --idleReaders;
                    }
                    if (nextToRead == pending.size()) return;
                    Task* t = pending[nextToRead++].get();
                    lock.unlock();
                    // Cancel takes effect between files: what is queued is not read any more.
                    if (!poolStop.load(std::memory_order_relaxed)) {
                        TFileText decoded;
                        own.Read(t->Path, t->Walked, pages, t->Outcome, decoded, bytes, t->Key);
                        if (bytes.capacity() > kKeptBuffer) std::string().swap(bytes);
                    }
                    lock.lock();
                    t->Done = true;
                    if (t == waitingFor) poolDone.notify_one();
                }
            });
    }

    void dispatch(const std::string& path, bool walked) {
        if (pool.empty()) {
            TFileOutcome o;
            TFileText decoded;
            std::optional<TFileKey> key;
            reader->Read(path, walked, *pages, o, decoded, singleBuffer, key);
            if (singleBuffer.capacity() > kKeptBuffer) std::string().swap(singleBuffer);
            if (firstVisit(key)) take(o);
            return;
        }
        auto t = std::make_unique<Task>();
        t->Path = path;
        t->Walked = walked;
        std::size_t count = 0;
        bool wake = false;
        {
            std::lock_guard lock(poolMutex);
            pending.push_back(std::move(t));
            // A sleeping reader is woken for a few files at once, not for each one (it looks by
            // itself now and then, so a few files queued behind a long walk are not left waiting).
            wake = idleReaders > 0 && pending.size() - nextToRead >= kWakeBatch;
            collectDone();
            count = pending.size();
        }
        if (wake) poolWake.notify_one();
        takeReady();
        // Never too far ahead: once there, wait until the first half of what is pending is done.
        while (count >= ahead) {
            waitForDone(ahead / 2);
            count = takeReady();
        }
    }

    static constexpr std::size_t kWakeBatch = 8;
    static constexpr std::chrono::milliseconds kIdleLook{10};

    // Moves the outcomes ready at the front to `ready`, in order; poolMutex is held.
    void collectDone() {
        while (!pending.empty() && pending.front()->Done) {
            ready.push_back(std::move(pending.front()));
            pending.pop_front();
            --nextToRead;
        }
    }
    std::vector<std::unique_ptr<Task>> ready;  // the worker's own, between collectDone and takeReady

    // Hands on what collectDone moved aside (collecting first), in order; returns how many files
    // are still pending.
    std::size_t takeReady() {
        std::size_t left = 0;
        {
            std::lock_guard lock(poolMutex);
            collectDone();
            left = pending.size();
        }
        for (auto& t : ready)
            if (firstVisit(t->Key)) take(t->Outcome);
        ready.clear();
        return left;
    }

    // Sleeps until the pending file at `index` (or the last one, or the first when that one is
    // read already) has been read, waking the
    // readers first: fewer files than a wake's batch may be waiting for them.
    void waitForDone(std::size_t index) {
        std::unique_lock lock(poolMutex);
        if (pending.empty()) return;
        const Task* target = pending[std::min(index, pending.size() - 1)].get();
        // Already read while one before it is not: that one is what holds the line up.
        if (target->Done) target = pending.front().get();
        if (target->Done) return;
        if (idleReaders > 0) poolWake.notify_all();
        waitingFor = target;
        poolDone.wait(lock, [&] { return target->Done; });
        waitingFor = nullptr;
    }

    // Hands on every outcome, waiting for them: before a line of the walk itself is added, so that
    // it lands after the files walked before it.
    void drainAll() {
        while (takeReady() > 0) waitForDone(0);
    }

    void stopPool() {
        if (stopRequested()) poolStop = true;
        drainAll();
        {
            std::lock_guard lock(poolMutex);
            poolClosing = true;
        }
        poolWake.notify_all();
        for (std::thread& t : pool) t.join();
        pool.clear();
    }

    // --- replacing -----------------------------------------------------------------------------

    void replaceIn(const std::string& path) {
        TFileOutcome o;
        TFileText decoded;
        std::string bytes;
        struct stat before {};
        const bool seen = ::stat(path.c_str(), &before) == 0;
        std::optional<TFileKey> key;
        const bool matched = reader->Read(path, false, *pages, o, decoded, bytes, key);
        // Never over unsaved work: the page's edits would be lost, or would overwrite the
        // replacements on its next save. Asked only of files that would change.
        if (matched && events.IsOpenWithUnsavedChanges(path)) {
            add(TFindResult{TFindResultKind::Error, path + ": skipped: open with unsaved changes", path, 0, 0});
            return;
        }
        take(o);
        if (!matched) return;
        try {
            std::size_t unmappable = 0;
            const std::string newBytes = decoded.Encode(reader->Matcher.GetText(), &unmappable);
            if (unmappable > 0) {
                add(TFindResult{TFindResultKind::Error,
                                path + ": not rewritten: " + std::to_string(unmappable) +
                                    " character(s) cannot be written in the file's encoding",
                                path, 0, 0});
                return;
            }
            // Another program may have written the file since it was read: its bytes would be
            // lost under the rewrite.
            struct stat now {};
            if (!seen || ::stat(path.c_str(), &now) != 0 || now.st_ino != before.st_ino || now.st_size != before.st_size ||
                now.st_mtim.tv_sec != before.st_mtim.tv_sec || now.st_mtim.tv_nsec != before.st_mtim.tv_nsec ||
                now.st_size != static_cast<off_t>(bytes.size())) {
                add(TFindResult{TFindResultKind::Error, path + ": changed by another program while it was read; not rewritten",
                                path, 0, 0});
                return;
            }
            if (options.Backup && (options.ForceBakFiles || !hasBakExtension(path)))
                if (!makeBackup(path, bytes)) return;
            SaveFileAtomically(path, newBytes);
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0) processed.insert(keyOf(st));  // a rename gives a new inode
            events.OnFileRewritten(path);
        } catch (const std::exception& e) {
            add(TFindResult{TFindResultKind::Error, e.what(), path, 0, 0});
        }
    }

    // The backup is a copy of the bytes read, with the file's permissions, made before the file is
    // touched; when it cannot be made the file is left as it is.
    bool makeBackup(const std::string& path, const std::string& bytes) {
        std::string name = path + ".bak";
        if (options.ForceBakFiles) {
            for (int n = 1; entryExists(name); ++n) name = path + ".bak" + std::to_string(n);
        } else if (entryExists(name) && ::unlink(name.c_str()) != 0) {
            add(TFindResult{TFindResultKind::Error,
                            "ERROR: Cannot replace backup file " + name + ": " + std::strerror(errno), path, 0, 0});
            return false;
        }
        struct stat st {};
        const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
        // O_EXCL: the name was just freed; anything there now was put there by someone else.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
        std::string why;
        if (fd < 0) why = std::strerror(errno);
        else {
            std::size_t done = 0;
            while (done < bytes.size() && why.empty()) {
                const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) why = std::strerror(w < 0 ? errno : ENOSPC);
                else done += static_cast<std::size_t>(w);
            }
            if (why.empty() && ::fsync(fd) != 0) why = std::strerror(errno);
            struct stat b {};
            if (why.empty() && ::fstat(fd, &b) == 0) processed.insert(keyOf(b));  // never searched itself
            ::close(fd);
            if (!why.empty()) ::unlink(name.c_str());
        }
        if (!why.empty()) {
            add(TFindResult{TFindResultKind::Error, "ERROR: Cannot make backup file " + name + ": " + why, path, 0, 0});
            return false;
        }
        return true;
    }
};

TThreadFindReplace::TThreadFindReplace(std::vector<std::string> jobLines, TFindReplaceEvents& events)
    : impl_(std::make_unique<Impl>(std::move(jobLines), events)) {}

TThreadFindReplace::~TThreadFindReplace() {
    RequestStop();
    Wait();
}

void TThreadFindReplace::Start() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->started) return;
    impl_->started = true;
    impl_->thread = std::thread([this] { impl_->run(); });
}
void TThreadFindReplace::Pause() {
    std::lock_guard lock(impl_->mutex);
    impl_->paused = true;
}
void TThreadFindReplace::Resume() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->paused = false;
    }
    impl_->wake.notify_all();
}
void TThreadFindReplace::RequestStop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stop = true;
    }
    impl_->poolStop = true;
    impl_->wake.notify_all();
}
void TThreadFindReplace::Wait() {
    if (impl_->thread.joinable() && impl_->thread.get_id() != std::this_thread::get_id()) impl_->thread.join();
}
bool TThreadFindReplace::Finished() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->finished;
}
TFindCounts TThreadFindReplace::Counts() const { return impl_->Counts(); }
std::string TThreadFindReplace::FindText() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->findText;
}
std::string TThreadFindReplace::FatalError() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->fatal;
}
std::vector<TFindResult> TThreadFindReplace::Results() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->results;
}
void TThreadFindReplace::SetWorkers(int count) { impl_->workers = count; }
std::string TThreadFindReplace::ReplaceText() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->replaceText;
}
bool TThreadFindReplace::Replacing() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->replacing;
}

std::vector<std::string> SplitJobLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace penwick
