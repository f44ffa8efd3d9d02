/*
 * Decides whether a file opens as text or as bytes, how large its text would be in UTF-8, and what
 * a first open would detect. IsBinaryFile reads the file's first kKindProbeSize bytes and hands
 * them to IsBinaryPrefix, which clears UTF-16 text through LooksUnicodeText and a UTF-8 mark
 * before asking LooksBinaryPrefix. TextSizeBeyondLimit settles from the file size and detected
 * encoding where it can and otherwise decodes the file in 1 MiB pieces. InspectFile streams the
 * whole file once through a TTextDecoder and copies its facts.
 */
#include "documents/uFileKind.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "base/uUtils.h"
#include "base/uCRC32.h"
#include "base/uCodepages.h"
#include "documents/uTextDocument.h"
#include "documents/uTextStream.h"

namespace penwick {

bool LooksUnicodeText(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto a = std::uint8_t(bytes[0]), b = std::uint8_t(bytes[1]);
        // A UTF-16 byte-order mark in either byte order settles it before any pair is examined.
        if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF)) return true;
    }
    return LooksMarklessUtf16(bytes, false) || LooksMarklessUtf16(bytes, true);
}

bool IsBinaryPrefix(std::string_view prefix) {
    // The Unicode test sees at most the first 1024 bytes, and only the first 100 go to
    // LooksBinaryPrefix.
    if (LooksUnicodeText(prefix.substr(0, kKindProbeSize))) return false;
    if (prefix.size() > 2 && prefix.substr(0, 3) == "\xEF\xBB\xBF") return false;
    return LooksBinaryPrefix(prefix.substr(0, 100));
}

bool IsBinaryFile(const std::string& fileName) { return IsBinaryPrefix(ReadFilePrefix(fileName, kKindProbeSize)); }

std::int64_t TextSizeBeyondLimit(const std::string& fileName, std::int64_t limit) {
    const std::int64_t size = FileSizeOf(fileName);
    const std::string head = ReadFilePrefix(fileName, kUtf8ProbeSize + 3);
    const TEncoding encoding = DetectEncoding(head);
    const std::string_view mark = ByteOrderMark(encoding);
    // The mark is skipped only when the head really starts with it; a detected encoding without a
    // mark in the file skips nothing.
    const std::int64_t skip = !mark.empty() && std::string_view(head).starts_with(mark) ? std::int64_t(mark.size()) : 0;
    const std::int64_t body = std::max<std::int64_t>(0, size - skip);
    const bool utf16 = encoding == TEncoding::Utf16LE || encoding == TEncoding::Utf16BE;
    // UTF-8 is kept as it is; a code page byte becomes one to three bytes; a UTF-16 unit too (a
    // surrogate pair, two units, becomes four).
    const std::int64_t low = utf16 ? body / 2 : body;
    // For a UTF-16 body of 1000 bytes, low is 500 and high is 1500; with a limit of 1000 neither
    // bound settles it, so the file is counted.
    const std::int64_t high = encoding == TEncoding::Utf8 ? body : utf16 ? body / 2 * 3 : body * 3;
    if (low > limit) return low;
    if (high <= limit) return 0;

    // Between the bounds: count, a piece at a time.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EFileError("read", fileName, std::strerror(errno));
    constexpr std::size_t kPiece = 1 << 20;
    std::string piece(kPiece, '\0');
    std::int64_t total = 0;
    off_t at = static_cast<off_t>(skip);
    for (;;) {
        const ssize_t n = ::pread(fd, piece.data(), kPiece, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw EFileError("read", fileName, std::strerror(error));
        }
        if (n == 0) break;
        std::size_t used = static_cast<std::size_t>(n);
        // Dropping an odd last byte leaves it at `at`, which the next pread starts from.
        if (utf16) used &= ~std::size_t(1);  // a unit split between pieces is read with the next
        const std::string_view bytes(piece.data(), used);
        total += static_cast<std::int64_t>(utf16 ? DecodeByCharset(bytes, kCharsetUtf16, encoding == TEncoding::Utf16BE).size()
                                                 : DecodeByCharset(bytes, kCharsetWindows).size());
        at += static_cast<off_t>(used);
        // used is 0 only when a UTF-16 read returned a single byte; stopping there keeps that lone
        // trailing byte from being reread forever.
        if (total > limit || used == 0) break;
    }
    ::close(fd);
    return total > limit ? total : 0;
}

TFileInfo InspectFile(const std::string& fileName) {
    // One pass over blocks: the facts of a first open without keeping the file or its text.
    TTextDecoder decoder(nullptr, false);
    StreamTextFile(fileName, decoder);
    const TTextFacts& facts = decoder.Facts();
    TFileInfo info;
    info.Binary = IsBinaryPrefix(decoder.Head());
    info.Encoding = facts.Encoding;
    // A DOS-looking file with no Unicode encoding gets the DOS code page instead of the charset
    // the decoder chose.
    info.Charset = facts.LooksDos && facts.Encoding == TEncoding::Ansi ? kCharsetDos : facts.Charset;
    info.LineBreak = facts.LineBreak;
    info.Size = static_cast<std::int64_t>(facts.FileBytes);
    info.Crc = CrcText(facts.Crc);
    return info;
}

}  // namespace penwick
