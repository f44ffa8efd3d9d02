/*
 * Keeps crash-recovery copies of texts as snapshot files in private folders. A snapshot is a
 * header of escaped key/value lines, then the text, then a checksum trailer; later edits are
 * appended as journal batches, each with its own checksum. Reading verifies the base and replays
 * whole batches through a piece list, stopping at the first batch that is cut off or mismatched. A
 * snapshot can instead name the file on disk as its base, which is read again and checked.
 * TRecoveryWriter does the disk work on its own thread from a queue, and remembers failed paths so
 * journals are not appended to a snapshot that never reached disk.
 */
#include "documents/uRecovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <system_error>

#include "base/uCRC32.h"
#include "base/uFileIO.h"
#include "documents/uTextStream.h"

namespace fs = std::filesystem;

namespace penwick {

namespace {

// Version 2 checks itself with CRC-32C (cheap enough for the writer to keep pace with the disk);
// version 1, which used the zlib checksum, is still read: its snapshots may wait from before an
// update.
constexpr std::string_view kMagic = "penwick-snapshot 2\n";
constexpr std::string_view kMagicZlibCrc = "penwick-snapshot 1\n";
// SnapshotFilesIn lists only names ending in this, and RemoveCopyFolder deletes them.
constexpr std::string_view kSnapshotExtension = ".snap";
// CopyFoldersIn skips the folder of this name, and SetAsideDamaged moves bad snapshots into it.
constexpr const char* kDamagedFolder = "damaged";

// Names and other texts go into the header as printable ASCII: anything else is %XX, so a file
// name with a line break or bytes that are not UTF-8 comes back exactly.
std::string escape(std::string_view s) {
    // Bytes 0x21..0x7E other than '%' pass through; anything else becomes %XX. For example, a
    // space gives %20 and a line break %0A, so a value never holds the space or line break that
    // splits header lines.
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

// Accepts upper and lower case hex digits; returns -1 for any other character.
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
        // Two digits must follow the '%': in "a%4" the '%' is at i = 1, and i + 2 = 3 is not
        // inside the string, so it throws.
        if (i + 2 >= s.size()) throw ERecoveryDamaged("a malformed escape in the header");
        const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) throw ERecoveryDamaged("a malformed escape in the header");
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The key must exist and its whole value must parse as a decimal int64, so "12x" or an empty value
// throws. from_chars accepts a leading '-', so negative values come through, and callers check
// them.
std::int64_t number(const std::map<std::string, std::string, std::less<>>& fields, std::string_view key) {
    const auto it = fields.find(key);
    if (it == fields.end()) throw ERecoveryDamaged("the header lacks " + std::string(key));
    std::int64_t v = 0;
    const std::string& s = it->second;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) throw ERecoveryDamaged("a malformed " + std::string(key));
    return v;
}

// The header begins with the current magic line. A snapshot based on the file adds its textbase
// and basecrc lines.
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
    if (s.FileBase) {
        line("textbase", "file");
        line("basecrc", std::to_string(s.BaseCrc));
    }
    // Last, so the reader knows where the text starts and how long it is.
    line("text", std::to_string(s.Text.size()));
    return h;
}

// The reader takes the trailer's length from trailer(0), so this relies on CrcText giving the same
// width for every checksum.
std::string trailer(std::uint32_t crc) { return "end " + CrcText(crc) + "\n"; }

std::uint32_t zlibCrcOf(std::uint32_t crc, std::string_view bytes) {
    return Crc32(crc, bytes);
}

std::uint32_t crcOf(std::uint32_t crc, std::string_view bytes) { return Crc32c(crc, bytes); }

// A batch is "journal <edits> <line> <column> <saved>". Each edit is "edit <position> <removed>
// <length>" followed by the raw inserted bytes, and the trailer's checksum covers everything
// before it. For example, inserting "ab" at 5 gives "journal 1 3 7 1000\nedit 5 0 2\nab" and then
// the end line.
std::string journalBatch(const TRecoveryJournal& j) {
    std::string b = "journal " + std::to_string(j.Edits.size()) + " " + std::to_string(j.CaretLine) + " " +
                    std::to_string(j.CaretColumn) + " " + std::to_string(j.SavedAtMs) + "\n";
    b.reserve(j.Bytes());
    for (const TRecoveryEdit& e : j.Edits) {
        b += "edit " + std::to_string(e.Position) + " " + std::to_string(e.Removed) + " " +
             std::to_string(e.Inserted.size()) + "\n";
        b += e.Inserted;
    }
    b += trailer(crcOf(0, b));
    return b;
}

// Reads the numbers of a line "<word> n1 n2 ..." at `pos` (moved past it); false when it is not one.
bool numbersLine(std::string_view all, std::size_t& pos, std::string_view word, std::int64_t* out, int count) {
    const std::size_t eol = all.find('\n', pos);
    if (eol == std::string_view::npos) return false;
    std::string_view line = all.substr(pos, eol - pos);
    if (line.substr(0, word.size()) != word) return false;
    line.remove_prefix(word.size());
    for (int i = 0; i < count; ++i) {
        if (line.empty() || line.front() != ' ') return false;
        line.remove_prefix(1);
        const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), out[i]);
        if (ec != std::errc() || out[i] < 0) return false;
        line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    }
    if (!line.empty()) return false;
    pos = eol + 1;
    return true;
}

// The text as a list of pieces of the snapshot's text and of the journal's insertions, so a replay
// costs in proportion to the edits, never a move of the whole text per edit.
class TPieces {
public:
    // Pieces are views into the snapshot bytes (or the decoded file base) and the journal bytes,
    // so those buffers must outlive the list. No piece is ever empty: an empty base adds none, and
    // splits never cut at a piece's edge.
    explicit TPieces(std::string_view base) : size_(base.size()) {
        if (!base.empty()) pieces_.push_back(base);
    }
    std::size_t Size() const { return size_; }
    // Splitting at both ends makes the removed range exactly the pieces [at, end). The second
    // split lies at or after the first, so at stays valid. For example, ["hello world"] with
    // Replace(5, 6, "!") gives ["hello", "!"], size 6. The caller keeps position + removed within
    // Size().
    void Replace(std::size_t position, std::size_t removed, std::string_view inserted) {
        std::size_t at = split(position);
        const std::size_t end = split(position + removed);
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(at), pieces_.begin() + static_cast<std::ptrdiff_t>(end));
        if (!inserted.empty()) pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(at), inserted);
        size_ = size_ - removed + inserted.size();
    }
    std::string Join() const {
        std::string out;
        out.reserve(size_);
        for (std::string_view p : pieces_) out += p;
        return out;
    }

private:
    // The index of the piece that starts at `position`, splitting one there when needed.
    std::size_t split(std::size_t position) {
        // For example, in ["abc", "de"], split(4) turns the list into ["abc", "d", "e"] and
        // returns 2. A position at or past the end returns pieces_.size().
        std::size_t start = 0;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const std::string_view p = pieces_[i];
            if (position == start) return i;
            if (position < start + p.size()) {
                const std::size_t head = position - start;
                pieces_[i] = p.substr(0, head);
                pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, p.substr(head));
                return i + 1;
            }
            start += p.size();
        }
        return pieces_.size();
    }
    std::vector<std::string_view> pieces_;
    std::size_t size_;
};

}  // namespace

// An estimate used only to reserve a batch's string: 64 bytes for the journal line and trailer,
// plus 48 per edit line and the inserted bytes. For example, edits inserting 10 and 0 bytes give
// 170.
std::size_t TRecoveryJournal::Bytes() const {
    std::size_t n = 64;
    for (const TRecoveryEdit& e : Edits) n += 48 + e.Inserted.size();
    return n;
}

// Compares the listed descriptive fields and leaves out the text, caret, save time and file-base
// fields.
bool SameSnapshotFields(const TRecoverySnapshot& a, const TRecoverySnapshot& b) {
    return a.FileName == b.FileName && a.Encoding == b.Encoding && a.Charset == b.Charset &&
           a.LineBreakStyle == b.LineBreakStyle && a.Mark == b.Mark && a.OddTail == b.OddTail &&
           a.Stamp.Size == b.Stamp.Size && a.Stamp.MTimeNs == b.Stamp.MTimeNs && a.Stamp.Crc == b.Stamp.Crc &&
           a.Stamp.CTimeNs == b.Stamp.CTimeNs && a.Stamp.Inode == b.Stamp.Inode && a.Highlighter == b.Highlighter;
}

void AppendJournalToSnapshotFile(const std::string& path, const TRecoveryJournal& journal) {
    const std::string batch = journalBatch(journal);
    // No O_CREAT, so a missing snapshot fails here instead of leaving a journal without a base.
    // O_APPEND puts each write at the end.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) throw EFileError("write", path, std::strerror(errno), errno);
    std::size_t done = 0;
    while (done < batch.size()) {
        const ssize_t n = ::write(fd, batch.data() + done, batch.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Short writes continue from where they stopped, and EINTR retries. A write of zero bytes
        // is reported as ENOSPC.
        if (n <= 0) {
            const int code = n < 0 ? errno : ENOSPC;
            ::close(fd);
            throw EFileError("write", path, std::strerror(code), code);
        }
        done += static_cast<std::size_t>(n);
    }
    // The batch is synced before close, so a return means its bytes were handed to the disk.
    if (::fdatasync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        throw EFileError("write", path, std::strerror(code), code);
    }
    ::close(fd);
}

void WriteSnapshotFile(const std::string& path, const TRecoverySnapshot& snapshot) {
    const std::string h = header(snapshot);
    // One running checksum over the header and then the text covers exactly the bytes the reader
    // checks: everything before the trailer.
    const std::uint32_t crc = crcOf(crcOf(0, h), snapshot.Text);
    SavePrivateFileAtomically(path, {h, snapshot.Text, trailer(crc)});
}

TRecoverySnapshot ReadSnapshotFile(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    const std::string_view all(bytes);
    const bool zlibCrc = all.substr(0, kMagicZlibCrc.size()) == kMagicZlibCrc;
    if (all.substr(0, kMagic.size()) != kMagic && !zlibCrc) throw ERecoveryDamaged("not a snapshot");
    std::map<std::string, std::string, std::less<>> fields;
    // Both magic lines have the same length, so the header starts at the same offset in either
    // version.
    std::size_t pos = kMagic.size();
    std::int64_t textSize = -1;
    // Header lines are read until the "text" key; a repeated key keeps its last value. A header
    // without "text" runs out of line breaks and throws.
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
    // headerSize never exceeds all.size(), so the subtraction cannot wrap.
    if (all.size() - headerSize < static_cast<std::uint64_t>(textSize) + trailerSize)
        throw ERecoveryDamaged("the text is cut off");
    const std::size_t baseEnd = headerSize + static_cast<std::size_t>(textSize) + trailerSize;
    // Only the current version has journals; in an older one anything after the text is damage.
    if (zlibCrc && all.size() != baseEnd) throw ERecoveryDamaged("the file is longer than its text");
    const std::string_view covered = all.substr(0, headerSize + static_cast<std::size_t>(textSize));
    const std::uint32_t crc = zlibCrc ? zlibCrcOf(0, covered) : crcOf(0, covered);
    if (all.substr(headerSize + static_cast<std::size_t>(textSize), trailerSize) != trailer(crc))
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
    // number() lets negative values through, so the ranges are checked here; a file with an
    // encoding of 4, for example, is damaged.
    if (s.Encoding < 0 || s.Encoding > 3 || s.Charset < 0 || s.Charset > 10 || s.LineBreakStyle < 0 ||
        s.LineBreakStyle > 2)
        throw ERecoveryDamaged("an encoding, charset or line-break style out of range");
    std::string_view base = all.substr(headerSize, static_cast<std::size_t>(textSize));
    std::string fileText;
    if (const auto it = fields.find("textbase"); it != fields.end()) {
        // A file base must say "file" and carry an empty text. fileText holds the decoded file for
        // as long as the pieces point into it.
        if (it->second != "file" || textSize != 0) throw ERecoveryDamaged("a malformed text base");
        s.FileBase = true;
        s.BaseCrc = static_cast<std::uint32_t>(number(fields, "basecrc"));
        fileText = DecodeFileBase(s);
        base = fileText;
    }
    if (all.size() == baseEnd) {
        s.Text.assign(base);
        return s;
    }
    // The journal, batch by batch: a batch is applied only when it is whole and every edit in it
    // fits the text it follows.
    TPieces pieces(base);
    std::size_t batches = 0;
    pos = baseEnd;
    while (pos < all.size()) {
        const std::size_t start = pos;
        // Bytes after the text that do not even begin a batch are no cut-off journal: the file was
        // altered.
        constexpr std::string_view kBatch = "journal ";
        const std::string_view rest = all.substr(pos, kBatch.size());
        // Only the first batch is tested this way. For example, a tail of "jour" passes as a
        // cut-off journal, while "xyz" throws.
        if (batches == 0 && rest != kBatch.substr(0, rest.size()))
            throw ERecoveryDamaged("the file is longer than its text");
        std::int64_t head[4];
        if (!numbersLine(all, pos, "journal", head, 4)) {
            s.JournalProblem = "a malformed or cut off journal";
            break;
        }
        struct Edit {
            std::size_t Position, Removed;
            std::string_view Inserted;
        };
        std::vector<Edit> edits;
        // size follows the text length after each earlier edit of the batch, so every edit is
        // checked against the text it follows.
        std::size_t size = pieces.Size();
        bool whole = true;
        for (std::int64_t i = 0; i < head[0] && whole; ++i) {
            std::int64_t e[3];
            // The inserted length must fit the bytes left, the position must lie within the text,
            // and removed must fit after it. For example, with size 10, "edit 8 3 0" fails because
            // only 2 bytes follow position 8.
            whole = numbersLine(all, pos, "edit", e, 3) && static_cast<std::uint64_t>(e[2]) <= all.size() - pos &&
                    static_cast<std::uint64_t>(e[0]) <= size && static_cast<std::uint64_t>(e[1]) <= size - e[0];
            if (!whole) break;
            edits.push_back({static_cast<std::size_t>(e[0]), static_cast<std::size_t>(e[1]),
                             all.substr(pos, static_cast<std::size_t>(e[2]))});
            size = size - static_cast<std::size_t>(e[1]) + static_cast<std::size_t>(e[2]);
            pos += static_cast<std::size_t>(e[2]);
        }
        // The checksum runs from the batch's "journal" line through its last inserted byte, as
        // journalBatch wrote it.
        if (!whole || all.substr(pos, trailerSize) != trailer(crcOf(0, all.substr(start, pos - start)))) {
            s.JournalProblem = "a journal batch is cut off or does not match its checksum";
            break;
        }
        pos += trailerSize;
        // Edits are applied only after the whole batch has passed, so a bad batch leaves the text
        // as the previous batch left it.
        for (const Edit& e : edits) pieces.Replace(e.Position, e.Removed, e.Inserted);
        // Caret and save time come from the last good batch.
        s.CaretLine = static_cast<int>(head[1]);
        s.CaretColumn = static_cast<int>(head[2]);
        s.SavedAtMs = head[3];
        ++batches;
    }
    // For example, a break in the third batch reports that the edits after batch 2 are lost.
    if (!s.JournalProblem.empty())
        s.JournalProblem += "; the edits after batch " + std::to_string(batches) + " are lost";
    s.Text = pieces.Join();
    return s;
}

std::string DecodeFileBase(const TRecoverySnapshot& s) {
    std::string text;
    TTextDecoder decoder([&text](std::string_view utf8) {
        text += utf8;
        return true;
    });
    const std::string shown = s.FileName;
    // Only a regular file can be read again as it was: a pipe or a device put at that name since
    // would hand out other bytes, or none and wait for ever.
    std::error_code ec;
    if (!fs::is_regular_file(s.FileName, ec))
        throw ERecoveryDamaged("its edits follow the file " + shown + ", which is gone or no longer a regular file");
    try {
        const std::uint64_t size = RegularFileSize(s.FileName);
        if (size > 0) text.reserve(static_cast<std::size_t>(size));
        StreamTextFile(s.FileName, decoder);
    } catch (const EFileError& e) {
        throw ERecoveryDamaged("its edits follow the file " + shown + ", which cannot be read now (" + e.Reason() + ")");
    }
    const TTextFacts& facts = decoder.Facts();
    // Two checks: the decoder's checksum of the file must equal the stamp's text, and the CRC-32C
    // of the decoded text must equal BaseCrc.
    if (CrcText(facts.Crc) != s.Stamp.Crc || Crc32c(0, text) != s.BaseCrc)
        throw ERecoveryDamaged("its edits follow the file " + shown +
                               ", which has changed since they were made: they cannot be put back on it");
    return text;
}

// Errors from create_directories are ignored, and is_directory decides instead. The mode is set to
// 0700 even when the folder already existed.
bool EnsurePrivateFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (!fs::is_directory(path, ec)) return false;
    return ::chmod(path.c_str(), 0700) == 0;
}

std::string CreateCopyFolder(const std::string& recoveryFolder, const std::string& id) {
    // recoveryFolder is joined as it is, so it must end in a separator; an empty result means
    // failure.
    const std::string folder = recoveryFolder + id + "/";
    if (!EnsurePrivateFolder(recoveryFolder) || !EnsurePrivateFolder(folder)) return {};
    return folder;
}

std::vector<std::string> CopyFoldersIn(const std::string& recoveryFolder) {
    std::vector<std::string> out;
    std::error_code ec;
    // A listing error just ends the walk. Symlinks are skipped even when they point to a folder.
    // Each result ends in "/" and the list is sorted.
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
        // Only regular files whose names are longer than ".snap" and end in it are listed, so a
        // file named ".snap" alone is left out.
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
        // Only .snap and .tmp files are deleted, so any other file keeps the folder in place.
        const bool ours = name.ends_with(kSnapshotExtension) || name.ends_with(".tmp");
        std::error_code one;
        if (ours && !it->is_directory(one)) fs::remove(it->path(), one);
    }
    fs::remove(fs::path(copyFolder), ec);  // only when empty
}

// The copy folder's name prefixes the file: "/r/123-ab/x.snap" becomes "/r/damaged/123-ab-x.snap"
// for recoveryFolder "/r/". If the move fails, the old path is returned.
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
    // The process id and 32 random bits in eight hex digits, zero-padded.
    std::snprintf(buf, sizeof buf, "%ld-%08x", static_cast<long>(::getpid()), static_cast<unsigned>(rd()));
    return buf;
}

// ---- the writer ------------------------------------------------------------------------------

TRecoveryWriter::TRecoveryWriter(std::chrono::milliseconds keepSpare) : keepSpare_(keepSpare), thread_([this] { run(); }) {}

// run returns only once stopping is set and the queue is empty, so tasks still waiting are carried
// out before the join ends.
TRecoveryWriter::~TRecoveryWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TRecoveryWriter::Write(const std::string& path, std::shared_ptr<const TRecoverySnapshot> snapshot) {
    enqueue(Task{path, std::move(snapshot), nullptr});
}

void TRecoveryWriter::Remove(const std::string& path) { enqueue(Task{path, nullptr, nullptr}); }

void TRecoveryWriter::Append(const std::string& path, std::shared_ptr<TRecoveryJournal> journal) {
    {
        std::lock_guard lock(mutex_);
        auto last = std::find_if(queue_.rbegin(), queue_.rend(), [&](const Task& t) { return t.Path == path; });
        // A journal joins only when the last task waiting for this path is a journal. After a
        // waiting snapshot or removal, it queues behind it.
        if (last != queue_.rend() && last->Journal) {
            // Still waiting: the new edits join it, one write instead of two.
            TRecoveryJournal& j = *last->Journal;
            for (TRecoveryEdit& e : journal->Edits) j.Edits.push_back(std::move(e));
            j.CaretLine = journal->CaretLine;
            j.CaretColumn = journal->CaretColumn;
            j.SavedAtMs = journal->SavedAtMs;
        } else {
            queue_.push_back(Task{path, nullptr, std::move(journal)});
        }
    }
    wake_.notify_one();
}

void TRecoveryWriter::enqueue(Task task) {
    {
        std::lock_guard lock(mutex_);
        // Whatever waits for this file is made out of date by a whole snapshot or a removal: the
        // first waiting task takes its place, the others go.
        auto waiting = std::find_if(queue_.begin(), queue_.end(), [&](const Task& t) { return t.Path == task.Path; });
        // Afterwards exactly one task waits for this path, in the queue position of the first one.
        if (waiting != queue_.end()) {
            *waiting = std::move(task);
            const std::string& path = waiting->Path;
            queue_.erase(std::remove_if(std::next(waiting), queue_.end(), [&](const Task& t) { return t.Path == path; }),
                         queue_.end());
        } else {
            queue_.push_back(std::move(task));
        }
    }
    wake_.notify_one();
}

// Waits until the queue is empty and no task is in progress; run signals idle_ after every task
// that leaves the queue empty.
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

// Hands out the kept buffer empty but with its capacity, and leaves spare_ with no buffer.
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
        // woken is false when keepSpare_ passed with nothing to do; the spare buffer is then
        // dropped.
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
        // Read under the lock: a journal for a path whose last write failed is refused. The path
        // stays failed until a later snapshot or removal succeeds.
        const bool baseMissing = failed_.count(task.Path) != 0;
        lock.unlock();
        std::string error, reason;
        // Removals do not count in writesDone_.
        const bool writing = task.Snapshot != nullptr || task.Journal != nullptr;
        const std::string path = task.Path;
        try {
            if (task.Snapshot) {
                WriteSnapshotFile(task.Path, *task.Snapshot);
            } else if (task.Journal) {
                if (baseMissing) throw std::runtime_error("the snapshot these edits follow is not on disk");
                AppendJournalToSnapshotFile(task.Path, *task.Journal);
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
        // Drops the task's shared pointers while the lock is not held.
        task = Task{};
        lock.lock();
        // The larger buffer is kept as spare_; the smaller one is freed once the lock is released.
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
            // The last error is cleared only once no path is failing any more.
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
