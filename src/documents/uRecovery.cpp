#include "documents/uRecovery.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <random>
#include <system_error>

#include "base/uCRC32.h"
#include "base/uFileIO.h"

namespace fs = std::filesystem;

namespace penwick {

namespace {

// Version 2 checks itself with CRC-32C (cheap enough for the writer to keep pace with the disk);
// version 1, which used the zlib checksum, is still read: its snapshots may wait from before an
// update.
constexpr std::string_view kMagic = "penwick-snapshot 2\n";
constexpr std::string_view kMagicZlibCrc = "penwick-snapshot 1\n";
constexpr std::string_view kSnapshotExtension = ".snap";
constexpr const char* kDamagedFolder = "damaged";

// Names and other texts go into the header as printable ASCII: anything else is %XX, so a file
// name with a line break or bytes that are not UTF-8 comes back exactly.
std::string escape(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (c > 0x20 && c < 0x7F && c != '%') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) throw ERecoveryDamaged("a malformed escape in the header");
        const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) throw ERecoveryDamaged("a malformed escape in the header");
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::int64_t number(const std::map<std::string, std::string, std::less<>>& fields, std::string_view key) {
    const auto it = fields.find(key);
    if (it == fields.end()) throw ERecoveryDamaged("the header lacks " + std::string(key));
    std::int64_t v = 0;
    const std::string& s = it->second;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) throw ERecoveryDamaged("a malformed " + std::string(key));
    return v;
}

std::string header(const TRecoverySnapshot& s) {
    std::string h(kMagic);
    auto line = [&h](std::string_view key, const std::string& value) {
        h += key;
        h += ' ';
        h += value;
        h += '\n';
    };
    line("name", escape(s.FileName));
    line("encoding", std::to_string(s.Encoding));
    line("charset", std::to_string(s.Charset));
    line("linebreaks", std::to_string(s.LineBreakStyle));
    line("mark", s.Mark ? "1" : "0");
    line("oddtail", escape(s.OddTail));
    line("filesize", std::to_string(s.Stamp.Size));
    line("filetime", std::to_string(s.Stamp.MTimeNs));
    line("filecrc", escape(s.Stamp.Crc));
    line("filectime", std::to_string(s.Stamp.CTimeNs));
    line("fileinode", std::to_string(s.Stamp.Inode));
    line("highlighter", escape(s.Highlighter));
    line("caretline", std::to_string(s.CaretLine));
    line("caretcolumn", std::to_string(s.CaretColumn));
    line("saved", std::to_string(s.SavedAtMs));
    // Last, so the reader knows where the text starts and how long it is.
    line("text", std::to_string(s.Text.size()));
    return h;
}

std::string trailer(std::uint32_t crc) { return "end " + CrcText(crc) + "\n"; }

std::uint32_t zlibCrcOf(std::uint32_t crc, std::string_view bytes) {
    return static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

std::uint32_t crcOf(std::uint32_t crc, std::string_view bytes) { return Crc32c(crc, bytes); }

}  // namespace

void WriteSnapshotFile(const std::string& path, const TRecoverySnapshot& snapshot) {
    const std::string h = header(snapshot);
    const std::uint32_t crc = crcOf(crcOf(0, h), snapshot.Text);
    SavePrivateFileAtomically(path, {h, snapshot.Text, trailer(crc)});
}

TRecoverySnapshot ReadSnapshotFile(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    const std::string_view all(bytes);
    const bool zlibCrc = all.substr(0, kMagicZlibCrc.size()) == kMagicZlibCrc;
    if (all.substr(0, kMagic.size()) != kMagic && !zlibCrc) throw ERecoveryDamaged("not a snapshot");
    std::map<std::string, std::string, std::less<>> fields;
    std::size_t pos = kMagic.size();
    std::int64_t textSize = -1;
    while (textSize < 0) {
        const std::size_t eol = all.find('\n', pos);
        if (eol == std::string_view::npos) throw ERecoveryDamaged("the header is cut off");
        const std::string_view line = all.substr(pos, eol - pos);
        pos = eol + 1;
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) throw ERecoveryDamaged("a malformed header line");
        fields[std::string(line.substr(0, space))] = std::string(line.substr(space + 1));
        if (line.substr(0, space) == "text") {
            textSize = number(fields, "text");
            if (textSize < 0) throw ERecoveryDamaged("a malformed text");
        }
    }
    const std::size_t headerSize = pos;
    const std::size_t trailerSize = trailer(0).size();
    if (all.size() - headerSize < static_cast<std::uint64_t>(textSize) + trailerSize)
        throw ERecoveryDamaged("the text is cut off");
    if (all.size() != headerSize + static_cast<std::size_t>(textSize) + trailerSize)
        throw ERecoveryDamaged("the file is longer than its text");
    const std::string_view covered = all.substr(0, headerSize + static_cast<std::size_t>(textSize));
    const std::uint32_t crc = zlibCrc ? zlibCrcOf(0, covered) : crcOf(0, covered);
    if (all.substr(headerSize + static_cast<std::size_t>(textSize)) != trailer(crc))
        throw ERecoveryDamaged("the checksum does not match");

    TRecoverySnapshot s;
    auto text = [&fields](std::string_view key) {
        const auto it = fields.find(key);
        if (it == fields.end()) throw ERecoveryDamaged("the header lacks " + std::string(key));
        return unescape(it->second);
    };
    s.FileName = text("name");
    s.Encoding = static_cast<int>(number(fields, "encoding"));
    s.Charset = static_cast<int>(number(fields, "charset"));
    s.LineBreakStyle = static_cast<int>(number(fields, "linebreaks"));
    s.Mark = number(fields, "mark") != 0;
    s.OddTail = text("oddtail");
    s.Stamp.Size = number(fields, "filesize");
    s.Stamp.MTimeNs = number(fields, "filetime");
    s.Stamp.Crc = text("filecrc");
    // Snapshots written before these were kept lack them: 0 leaves the checksum to decide.
    if (fields.count("filectime")) s.Stamp.CTimeNs = number(fields, "filectime");
    if (fields.count("fileinode")) s.Stamp.Inode = static_cast<std::uint64_t>(number(fields, "fileinode"));
    s.Highlighter = text("highlighter");
    s.CaretLine = static_cast<int>(number(fields, "caretline"));
    s.CaretColumn = static_cast<int>(number(fields, "caretcolumn"));
    s.SavedAtMs = number(fields, "saved");
    if (s.Encoding < 0 || s.Encoding > 3 || s.Charset < 0 || s.Charset > 10 || s.LineBreakStyle < 0 ||
        s.LineBreakStyle > 2)
        throw ERecoveryDamaged("an encoding, charset or line-break style out of range");
    s.Text.assign(all.substr(headerSize, static_cast<std::size_t>(textSize)));
    return s;
}

bool EnsurePrivateFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (!fs::is_directory(path, ec)) return false;
    return ::chmod(path.c_str(), 0700) == 0;
}

std::string CreateCopyFolder(const std::string& recoveryFolder, const std::string& id) {
    const std::string folder = recoveryFolder + id + "/";
    if (!EnsurePrivateFolder(recoveryFolder) || !EnsurePrivateFolder(folder)) return {};
    return folder;
}

std::vector<std::string> CopyFoldersIn(const std::string& recoveryFolder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(recoveryFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code one;
        if (!it->is_directory(one) || it->is_symlink(one)) continue;
        const std::string name = it->path().filename().string();
        if (name == kDamagedFolder) continue;
        out.push_back(it->path().string() + "/");
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> SnapshotFilesIn(const std::string& copyFolder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(copyFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code one;
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file(one) || name.size() <= kSnapshotExtension.size() ||
            name.compare(name.size() - kSnapshotExtension.size(), kSnapshotExtension.size(), kSnapshotExtension) != 0)
            continue;
        out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void RemoveCopyFolder(const std::string& copyFolder) {
    std::error_code ec;
    for (fs::directory_iterator it(copyFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool ours = name.ends_with(kSnapshotExtension) || name.ends_with(".tmp");
        std::error_code one;
        if (ours && !it->is_directory(one)) fs::remove(it->path(), one);
    }
    fs::remove(fs::path(copyFolder), ec);  // only when empty
}

std::string SetAsideDamaged(const std::string& recoveryFolder, const std::string& snapshotPath) {
    const fs::path from(snapshotPath);
    const std::string folder = fs::path(from).parent_path().filename().string();
    const std::string dir = recoveryFolder + kDamagedFolder;
    if (!EnsurePrivateFolder(dir)) return snapshotPath;
    const fs::path to = fs::path(dir) / (folder + "-" + from.filename().string());
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec ? snapshotPath : to.string();
}

std::string NewCopyId() {
    std::random_device rd;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%ld-%08x", static_cast<long>(::getpid()), static_cast<unsigned>(rd()));
    return buf;
}

// ---- the writer ------------------------------------------------------------------------------

TRecoveryWriter::TRecoveryWriter(std::chrono::milliseconds keepSpare) : keepSpare_(keepSpare), thread_([this] { run(); }) {}

TRecoveryWriter::~TRecoveryWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TRecoveryWriter::Write(const std::string& path, std::shared_ptr<const TRecoverySnapshot> snapshot) {
    enqueue(Task{path, std::move(snapshot)});
}

void TRecoveryWriter::Remove(const std::string& path) { enqueue(Task{path, nullptr}); }

void TRecoveryWriter::enqueue(Task task) {
    {
        std::lock_guard lock(mutex_);
        auto waiting = std::find_if(queue_.begin(), queue_.end(), [&](const Task& t) { return t.Path == task.Path; });
        if (waiting != queue_.end()) *waiting = std::move(task);
        else queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void TRecoveryWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::string TRecoveryWriter::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

std::string TRecoveryWriter::LastErrorReason() const {
    std::lock_guard lock(mutex_);
    return lastReason_;
}

bool TRecoveryWriter::Failed(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return failed_.count(path) != 0;
}

std::uint64_t TRecoveryWriter::WritesDone() const {
    std::lock_guard lock(mutex_);
    return writesDone_;
}

std::string TRecoveryWriter::TakeSpare() {
    std::lock_guard lock(mutex_);
    std::string spare = std::move(spare_);
    spare_ = std::string();
    spare.clear();
    return spare;
}

void TRecoveryWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const bool woken = wake_.wait_for(lock, keepSpare_, [this] { return stopping_ || !queue_.empty(); });
        if (!woken || (stopping_ && queue_.empty())) {
            // Idle (or ending): the kept buffer goes, freed here rather than on a caller's thread.
            std::string unused = std::move(spare_);
            spare_ = std::string();
            lock.unlock();
            unused = std::string();
            lock.lock();
        }
        if (queue_.empty()) {
            if (stopping_) return;
            continue;
        }
        Task task = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        std::string error, reason;
        const bool writing = task.Snapshot != nullptr;
        const std::string path = task.Path;
        try {
            if (task.Snapshot) {
                WriteSnapshotFile(task.Path, *task.Snapshot);
            } else {
                std::error_code ec;
                fs::remove(task.Path, ec);
            }
        } catch (const EFileError& e) {
            error = e.what();
            reason = e.Reason();
        } catch (const std::exception& e) {
            error = reason = e.what();
        }
        // The text's memory goes here, on this thread, not under the lock; or it is kept for the
        // next snapshot when nobody else holds it (the snapshot was made non-const by its maker,
        // and this is its last owner).
        std::string reusable;
        if (task.Snapshot && task.Snapshot.use_count() == 1 && task.Snapshot->Text.capacity() >= kSpareMin)
            reusable = std::move(const_cast<TRecoverySnapshot&>(*task.Snapshot).Text);
        task = Task{};
        lock.lock();
        if (reusable.capacity() > spare_.capacity()) std::swap(reusable, spare_);
        lock.unlock();
        reusable = std::string();
        lock.lock();
        busy_ = false;
        if (!error.empty()) {
            failed_.insert(path);
            lastError_ = error;
            lastReason_ = reason;
        } else {
            failed_.erase(path);
            if (failed_.empty()) {
                lastError_.clear();
                lastReason_.clear();
            }
            if (writing) ++writesDone_;
        }
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace penwick
