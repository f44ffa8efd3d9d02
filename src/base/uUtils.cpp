/*
 * Reads and writes files through POSIX calls, judges whether a file looks binary, and formats file
 * sizes and times under the environment's locale; it also holds escape decoding, text replacement,
 * line-break conversion and field splitting. Reading goes through ReadFilePrefix and readAll,
 * which grow the buffer in chunks. Writing goes through SaveFileAtomically, which resolves links,
 * writes a hidden temporary beside the target and renames it over the target. File failures are
 * raised as EFileError, built by fail from an action word, a file name and the errno text.
 */
#include "base/uUtils.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/uchar.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "base/SynUnicode.h"

namespace penwick {

namespace {

std::string errnoText(int err) { return std::strerror(err); }

// Builds the exception from an action word such as "read", the file name and the errno text; it
// never returns.
[[noreturn]] void fail(const std::string& what, const std::string& fileName, int err) {
    throw EFileError(what, fileName, errnoText(err));
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Copying is deleted so two objects can never close the same descriptor.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

std::string withThousands(const std::string& digits, const std::string& sep) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes before each digit whose count of remaining digits is a multiple of
        // three: "1234567" with "," gives "1,234,567".
        if (i && (n - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

std::string oneDecimal(double value, const TNumberFormat& fmt, bool thousands) {
    char buf[64];
    // %.1f rounds to one decimal; the text is split at its '.' and rejoined with fmt.Decimal, so
    // 1.5 becomes "1" + Decimal + "5".
    std::snprintf(buf, sizeof buf, "%.1f", value);
    std::string s = buf;
    const auto dot = s.find('.');
    std::string whole = s.substr(0, dot), frac = s.substr(dot + 1);
    return (thousands ? withThousands(whole, fmt.Thousands) : whole) + fmt.Decimal + frac;
}

// Reads into `out` until end of file or `limit` bytes (0: no limit).
void readAll(int fd, const std::string& fileName, std::string& out, std::size_t limit) {
    std::size_t chunk = 1 << 20;
    struct stat st {};
    // Only a regular file with a size reserves memory up front; pipes and empty files just grow
    // chunk by chunk.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const auto size = static_cast<std::size_t>(st.st_size);
        out.reserve(limit ? std::min(limit, size) : size);
    }
    for (;;) {
        std::size_t want = chunk;
        if (limit) {
            if (out.size() >= limit) break;
            want = std::min(want, limit - out.size());
        }
        const std::size_t old = out.size();
        // The buffer is enlarged before the read and cut back to what arrived, so out never keeps
        // unread bytes.
        out.resize(old + want);
        const ssize_t got = ::read(fd, out.data() + old, want);
        if (got < 0) {
            out.resize(old);
            // An interrupted read is retried; any other error throws after out is cut back.
            if (errno == EINTR) continue;
            fail("read", fileName, errno);
        }
        out.resize(old + static_cast<std::size_t>(got));
        // A read of zero bytes is end of file; reading goes on past st_size if the file grew
        // meanwhile.
        if (got == 0) break;
    }
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // Examples: "a.txt" -> ".", "/a.txt" -> "/", "/x/y.txt" -> "/x".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows a chain of symbolic links to the path that finally names the file (which may not
// exist yet: a dangling link is written through to its target).
std::string followLinks(const std::string& fileName) {
    std::string path = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        // readlink writes no terminator, so the buffer is the reported length plus one and is cut
        // to the count returned; 4096 is used when lstat reports no length.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) fail("follow the link", path, errno);
        target.resize(static_cast<std::size_t>(n));
        // A relative target is taken from the link's own directory: "/d/l" pointing at "t" becomes
        // "/d/t".
        path = (!target.empty() && target[0] == '/') ? target : directoryOf(path) + "/" + target;
    }
    // After 40 links in a row the chain is reported as a loop.
    fail("write", fileName, ELOOP);
}

}  // namespace

TNumberFormat SystemNumberFormat() {
    TNumberFormat fmt;
    // The empty name takes the numeric category from the environment; if that fails the defaults
    // of TNumberFormat stay.
    locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!loc) return fmt;
    const char* dec = ::nl_langinfo_l(RADIXCHAR, loc);
    const char* sep = ::nl_langinfo_l(THOUSEP, loc);
    if (dec && *dec) fmt.Decimal = dec;
    // Both texts are copied into strings before freelocale, which releases the memory
    // nl_langinfo_l returned.
    if (sep) fmt.Thousands = sep;
    ::freelocale(loc);
    return fmt;
}

std::string FileSizeText(std::int64_t size) { return FileSizeText(size, SystemNumberFormat()); }

std::string FileSizeText(std::int64_t size, const TNumberFormat& fmt) {
    if (size < 0) return "n.a.";
    if (size == 0) return "0 Byte";
    std::string s;
    constexpr std::int64_t MiB = 1 << 20, GiB = 1 << 30;
    // Below 1 MiB the size is shown in KiB with one decimal and thousands separators: 1536 bytes
    // give "1.5 KB" under a "." decimal.
    if (size < MiB) {
        s = oneDecimal(double(size) / 1024.0, fmt, true) + " KB";
    } else if (size < GiB) {
        const double mb = double(size) / double(MiB);
        const double whole = std::nearbyint(mb);  // ties to even
        // Above 9 after rounding only whole megabytes are shown: 9.4 gives "9.4 MB", while 9.6
        // rounds to 10 and gives "10 MB".
        s = whole > 9 ? std::to_string(static_cast<long long>(whole)) + " MB" : oneDecimal(mb, fmt, false) + " MB";
    } else {
        // From 1 GiB on only whole gigabytes, rounded to even on a tie.
        s = std::to_string(static_cast<long long>(std::nearbyint(double(size) / double(GiB)))) + " GB";
    }
    // With a comma decimal a trailing ",0" before the two-letter unit is dropped: 1024 bytes give
    // "1,0 KB" and then "1 KB".
    if (s.size() >= 5 && s[s.size() - 4] == '0' && s[s.size() - 5] == ',') s.erase(s.size() - 5, 2);
    return s;
}

std::string FileTimeText(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm fields{};
    // The time is broken down in UTC, not local time; a failure gives an empty string.
    if (!::gmtime_r(&t, &fields)) return {};
    char buf[256];
    // Day and month names come from the environment's time locale; without it the global locale is
    // used.
    locale_t loc = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    std::size_t n;
    if (loc) {
        n = ::strftime_l(buf, sizeof buf, "%A, %d. %B, %Y %H:%M:%S", &fields, loc);
        ::freelocale(loc);
    } else {
        n = std::strftime(buf, sizeof buf, "%A, %d. %B, %Y %H:%M:%S", &fields);
    }
    // strftime returns 0 when the text does not fit, which gives an empty result.
    return std::string(buf, n);
}

std::string DecodeEscapes(std::string_view text, std::string_view lineBreak) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        // Escape letters are case-sensitive: "\N" is not a line break and just yields "N".
        const char e = text[++i];
        switch (e) {
        case '\\': out += '\\'; break;
        case 'n': out += lineBreak; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'v': out += '\v'; break;
        case 'f': out += '\n'; break;
        case 's': out += ' '; break;
        default:
            if (e >= '0' && e <= '9') {
                // The longest run of up to three digits whose value stays below 256.
                int value = 0;
                std::size_t j = i;
                while (j < text.size() && j < i + 3 && text[j] >= '0' && text[j] <= '9' &&
                       value * 10 + (text[j] - '0') < 256) {
                    value = value * 10 + (text[j] - '0');
                    ++j;
                }
                // Example: "\65x" reads 6 and 65, stops at the x, appends character 65 and then
                // copies the x.
                AppendUtf8(out, char32_t(value));
                i = j - 1;
            } else {
                out += e;
            }
        }
    }
    return out;
}

std::string ReplaceText(std::string_view text, std::string_view pattern, std::string_view replacement, int flags) {
    if (text.empty() || pattern.empty()) return std::string(text);
    const bool all = flags & kReplaceAll;
    std::string out;
    if (!(flags & kReplaceIgnoreCase)) {
        std::size_t from = 0;
        for (;;) {
            const auto at = text.find(pattern, from);
            if (at == std::string_view::npos) break;
            // Each occurrence is copied together with the text before it; without kReplaceAll the
            // loop stops after the first.
            out.append(text.substr(from, at - from)).append(replacement);
            from = at + pattern.size();
            if (!all) break;
        }
        return out.append(text.substr(from));
    }
    // Case-insensitive: compare character by character under simple case folding; the matched
    // span is measured in the text's own bytes, which may differ in length from the pattern's.
    std::vector<UChar32> folded;
    // The pattern is folded once up front; the text is folded character by character at each try.
    for (std::size_t p = 0; p < pattern.size();) folded.push_back(u_foldCase(NextUtf8Char(pattern, p), U_FOLD_CASE_DEFAULT));
    std::size_t from = 0, pos = 0;
    while (pos < text.size()) {
        std::size_t q = pos;
        bool match = true;
        for (UChar32 want : folded) {
            if (q >= text.size() || u_foldCase(NextUtf8Char(text, q), U_FOLD_CASE_DEFAULT) != want) {
                match = false;
                break;
            }
        }
        if (match) {
            out.append(text.substr(from, pos - from)).append(replacement);
            // The pattern is non-empty, so a match always spans at least one character and pos
            // advances.
            from = pos = q;
            if (!all) break;
        } else {
            NextUtf8Char(text, pos);
        }
    }
    return out.append(text.substr(from));
}

namespace {

// The position of the next CR or LF at or after `from`, or npos; eight bytes at a time.
std::size_t findBreak(std::string_view text, std::size_t from) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const char* d = text.data();
    const std::size_t n = text.size();
    std::size_t i = from;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, d + i, 8);
        const std::uint64_t cr = w ^ (ones * 0x0D), lf = w ^ (ones * 0x0A);
        // A word without CR or LF is skipped whole; the byte loop below covers the word that hit
        // and any tail shorter than eight bytes.
        if (((cr - ones) & ~cr & highs) | ((lf - ones) & ~lf & highs)) break;
    }
    for (; i < n; ++i)
        if (d[i] == '\r' || d[i] == '\n') return i;
    return std::string_view::npos;
}

}  // namespace

bool LineBreaksAre(std::string_view text, std::string_view lineBreak) {
    for (std::size_t at = findBreak(text, 0); at != std::string_view::npos;) {
        // Empty text or text without any break counts as already matching.
        const std::size_t len = (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
        if (text.substr(at, len) != lineBreak) return false;
        at = findBreak(text, at + len);
    }
    return true;
}

std::string NormaliseLineBreaks(std::string_view text, std::string_view lineBreak) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t from = 0;
    for (;;) {
        const auto at = findBreak(text, from);
        if (at == std::string_view::npos) break;
        out.append(text.substr(from, at - from)).append(lineBreak);
        // A CR LF pair is consumed as one break, so it does not become two.
        from = at + ((text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1);
    }
    return out.append(text.substr(from));
}

std::string ConvertLineBreaks(std::string_view text, int style) {
    switch (style) {
    case 1: return NormaliseLineBreaks(text, "\r\n");
    case 2: return NormaliseLineBreaks(text, "\n");
    // Lone CR and lone LF are left as they are.
    case 3: return ReplaceText(text, "\r\n", "\r", kReplaceAll);
    default: return std::string(text);
    }
}

std::string ReplaceEvery(std::string_view text, std::string_view pattern, std::string_view replacement) {
    if (pattern.empty()) return std::string(text);
    // A replacement containing the pattern gets a single pass, since repeating would never end.
    if (replacement.find(pattern) != std::string_view::npos) return ReplaceText(text, pattern, replacement, kReplaceAll);
    std::string s(text);
    std::size_t from = 0;
    for (;;) {
        const auto at = s.find(pattern, from);
        if (at == std::string::npos) break;
        // The restart backs up by the pattern length minus one, because text before the
        // replacement may join with it into a new occurrence.
        s.replace(at, pattern.size(), replacement);
        // No occurrence starts before `at`, and a new one must overlap the replacement's start.
        from = at >= pattern.size() - 1 ? at - (pattern.size() - 1) : 0;
    }
    return s;
}

std::vector<std::string> SplitFields(char separator, std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find(separator, from);
        // npos as the length takes the rest of the text for the last piece.
        std::string_view piece = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        while (!piece.empty() && std::uint8_t(piece.front()) <= ' ') piece.remove_prefix(1);
        while (!piece.empty() && std::uint8_t(piece.back()) <= ' ') piece.remove_suffix(1);
        pieces.emplace_back(piece);
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return pieces;
}

std::vector<std::string> SplitAt(char separator, std::string_view text) {
    std::vector<std::string> pieces = SplitFields(separator, text);
    // Pieces that were empty or held only blanks before trimming are removed.
    std::erase_if(pieces, [](const std::string& p) { return p.empty(); });
    return pieces;
}

std::string StripCaptionChars(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '.' && c != '&' && c != ':') out += c;
    return out;
}

std::string ReadFilePrefix(const std::string& fileName, std::size_t limit) {
    // O_CLOEXEC keeps the descriptor out of programs started later; Fd closes it on every path, a
    // throw from readAll included.
    Fd f(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.fd < 0) fail("open", fileName, errno);
    std::string out;
    readAll(f.fd, fileName, out, limit);
    return out;
}

// A limit of 0 means no limit, so the whole file is read.
std::string ReadWholeFile(const std::string& fileName) { return ReadFilePrefix(fileName, 0); }

void WriteTextFile(const std::string& fileName, std::string_view text) { SaveFileAtomically(fileName, text); }

std::int64_t FileSizeOf(const std::string& fileName) {
    struct stat st {};
    // A file that cannot be examined reports 0, the same as an empty file; stat follows links.
    if (::stat(fileName.c_str(), &st) != 0) return 0;
    return st.st_size;
}

bool LooksBinaryPrefix(std::string_view first100) {
    const std::size_t n = std::min<std::size_t>(first100.size(), 100);
    int count = 0;
    // Short samples use a different rule: only bytes 1 to 7 count, and more than two of them mark
    // the data as binary.
    if (n < 100) {
        for (std::size_t i = 0; i < n; ++i)
            if (first100[i] >= 1 && first100[i] <= 7) ++count;
        return count > 2;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = std::uint8_t(first100[i]);
        // In a full 100-byte sample every control byte except tab, LF and CR counts, NUL included;
        // more than ten mark binary.
        if (c < 32 && c != 9 && c != 10 && c != 13) ++count;
    }
    return count > 10;
}

bool LooksBinary(const std::string& fileName) {
    try {
        return LooksBinaryPrefix(ReadFilePrefix(fileName, 100));
    } catch (const EFileError&) {
        // A file that cannot be opened or read is treated as text.
        return false;
    }
}

void SaveFileAtomically(const std::string& fileName, std::string_view bytes) {
    // Links are resolved first, so the rename replaces the file they point to rather than the link
    // itself.
    const std::string target = followLinks(fileName);
    const std::string dir = directoryOf(target);
    const std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A directory cannot be replaced by a file.
    if (exists && S_ISDIR(old.st_mode)) fail("write", fileName, EISDIR);

    // A fresh name beside the target: the rename must not cross file systems.
    std::random_device rd;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[16];
        // Eight hex digits from random_device; with O_EXCL an existing name fails with EEXIST and
        // another name is tried, up to 100 times.
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
        temp = dir + "/." + base + "." + suffix + ".tmp";
        // 0666 before the umask, as a newly created file would get.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any error other than a name clash ends the save at once.
        if (fd < 0 && errno != EEXIST) fail("write", fileName, errno);
    }
    if (fd < 0) fail("write", fileName, EEXIST);

    // Used only while fd is open: it closes fd, removes the temporary and throws.
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        fail("write", fileName, err);
    };
    if (exists) {
        // The temporary takes the old file's permission bits, including setuid, setgid and sticky,
        // before any data goes in.
        if (::fchmod(fd, old.st_mode & 07777) != 0) abandon(errno);
        // Keeping the owner only works for root or the same owner; a failure there is no reason
        // to refuse the save.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) { /* keep our own ownership */ }
    }
    std::size_t done = 0;
    // write may accept fewer bytes than asked, so the loop continues from where it stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // The data reaches the disk before the rename, so the name never points at incomplete content.
    if (::fsync(fd) != 0) abandon(errno);
    // abandon would close fd a second time, so this failure removes the temporary itself.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail("write", fileName, err);
    }
    // rename replaces the target in one step, so readers see either the old file or the new one.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail("write", fileName, err);
    }
    // Make the rename itself durable; the data is already safe, so a failure here is not reported.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace penwick
