#include "documents/uTextStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "base/uCRC32.h"
#include "base/uCodepages.h"
#include "base/uFileIO.h"

namespace penwick {

namespace {

int charsetOfEncoding(TEncoding e) {
    switch (e) {
    case TEncoding::Utf8: return kCharsetUtf8;
    case TEncoding::Utf16LE:
    case TEncoding::Utf16BE: return kCharsetUtf16;
    default: return kCharsetWindows;
    }
}

bool isUtf16(TEncoding e) { return e == TEncoding::Utf16LE || e == TEncoding::Utf16BE; }

bool isHighSurrogateAt(std::string_view two, bool bigEndian) {
    const auto hi = static_cast<unsigned char>(bigEndian ? two[0] : two[1]);
    return hi >= 0xD8 && hi <= 0xDB;
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

TTextDecoder::TTextDecoder(Sink sink, bool decode) : sink_(std::move(sink)), decode_(decode) {}

bool TTextDecoder::handOn(std::string_view utf8) {
    if (utf8.empty()) return true;
    facts_.TextBytes += utf8.size();
    if (!sawCr_) sawCr_ = std::memchr(utf8.data(), '\r', utf8.size()) != nullptr;
    if (!sawLf_) sawLf_ = std::memchr(utf8.data(), '\n', utf8.size()) != nullptr;
    return !decode_ || !sink_ || sink_(utf8);
}

bool TTextDecoder::decodeUtf16(std::string_view bytes, bool last) {
    const bool bigEndian = facts_.Encoding == TEncoding::Utf16BE;
    std::string joined;
    std::string_view data = bytes;
    if (!carry_.empty()) {
        joined.reserve(carry_.size() + bytes.size());
        joined.append(carry_).append(bytes);
        data = joined;
    }
    std::size_t use = data.size() & ~std::size_t(1);
    // A high surrogate at the end of a piece waits for its partner in the next one.
    if (!last && use >= 2 && isHighSurrogateAt(data.substr(use - 2, 2), bigEndian)) use -= 2;
    std::string rest(data.substr(use));
    const bool ok = handOn(Utf16BytesToUtf8(data.substr(0, use), bigEndian));
    carry_ = std::move(rest);
    return ok;
}

bool TTextDecoder::Feed(std::string_view bytes) {
    facts_.Crc = Crc32(facts_.Crc, bytes);
    facts_.FileBytes += bytes.size();
    if (head_.size() < kTextHeadSize) head_.append(bytes.substr(0, kTextHeadSize - head_.size()));
    if (started_) return decodeBody(bytes);
    // The encoding is decided on the same prefix as a file read whole: held back until it is in.
    pending_.append(bytes);
    if (pending_.size() < kTextPrefixSize) return true;
    return startWithPending();
}

bool TTextDecoder::startWithPending() {
    started_ = true;
    const std::string pending = std::move(pending_);
    pending_.clear();
    std::string_view bytes = pending;
    const TEncoding enc = DetectEncoding(bytes);
    const std::string_view mark = ByteOrderMark(enc);
    facts_.Encoding = enc;
    facts_.HasMark = !mark.empty() && bytes.substr(0, mark.size()) == mark;
    if (facts_.HasMark) bytes.remove_prefix(mark.size());
    facts_.Charset = charsetOfEncoding(enc);
    // Reading 8-bit text as DOS Cyrillic is a guess only a Cyrillic ANSI code page makes plausible.
    facts_.LooksDos = enc == TEncoding::Ansi && UserAnsiCodePage() == kCyrillicAnsiCodePage && LooksDosCyrillic(bytes);
    return decodeBody(bytes);
}

bool TTextDecoder::decodeBody(std::string_view bytes) {
    if (bytes.empty()) return true;
    if (isUtf16(facts_.Encoding)) return decodeUtf16(bytes, false);
    // ASCII is the same in every code page: line breaks can be told without converting, and a
    // block of ASCII alone (most 8-bit text) goes on as it was read.
    if (facts_.Encoding == TEncoding::Utf8 || !decode_ || IsAscii(bytes)) return handOn(bytes);
    TCodePage::ForCharset(kCharsetWindows)->DecodeInto(bytes, decoded_);
    return handOn(decoded_);
}

const TTextFacts& TTextDecoder::Finish() {
    if (!started_) startWithPending();
    if (isUtf16(facts_.Encoding) && !carry_.empty()) {
        const std::string carry = std::move(carry_);
        carry_.clear();
        const std::size_t even = carry.size() & ~std::size_t(1);
        decodeUtf16(std::string_view(carry).substr(0, even), true);
        carry_.clear();
        facts_.OddTail = carry.substr(even);
    }
    facts_.LineBreak = sawCr_ && !sawLf_   ? TLineBreakStyle::Mac
                       : sawLf_ && !sawCr_ ? TLineBreakStyle::Unix
                                           : TLineBreakStyle::Dos;
    return facts_;
}

std::uint64_t RegularFileSize(const std::string& fileName) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

bool StreamTextFile(const std::string& fileName, TTextDecoder& decoder, const TReadProgress& progress,
                    std::size_t blockSize) {
    // FIFOs, devices and folders are refused at once, never waited on or read without end.
    Fd f{OpenRegularFileForReading(fileName)};
    struct stat st {};
    const std::uint64_t size =
        ::fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    ::posix_fadvise(f.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (blockSize == 0) blockSize = kTextBlockSize;
    const std::size_t bufferSize = std::max(blockSize, kTextPrefixSize);
    std::unique_ptr<char[]> buf(new char[bufferSize]);
    std::uint64_t total = 0;
    bool first = true;
    for (;;) {
        // The first piece decides the encoding: it is read whole, however the reads come in.
        const std::size_t want = first ? kTextPrefixSize : blockSize;
        std::size_t have = 0;
        while (have < want) {
            const ssize_t n = ::read(f.fd, buf.get() + have, want - have);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw EFileError("read", fileName, std::strerror(errno));
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
            if (!first) break;
        }
        first = false;
        if (have == 0) break;
        total += have;
        if (!decoder.Feed(std::string_view(buf.get(), have))) return false;
        if (progress && !progress(total, size)) return false;
    }
    decoder.Finish();
    return true;
}

}  // namespace penwick
