/*
 * Computes checksums: CRC-32 through libdeflate, shown as "$" and eight hexadecimal digits, for
 * bytes in memory and for whole files read in blocks, and CRC-32C through the SSE 4.2 instruction
 * when the processor has it, else through a table built at compile time. Each takes a running
 * value, so bytes fed in pieces give the same result as one call; FileCrcOf folds each block into
 * the value of those before it.
 */
#include "base/uCRC32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <libdeflate.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/uUtils.h"

namespace penwick {

std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes) {
    return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

std::string CrcText(std::uint32_t crc) {
    char buf[16];
    // Always eight digits with leading zeros, so 0x1A2B becomes "$00001A2B" and every result has
    // nine characters.
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(crc));
    return buf;
}

std::string CrcOf(std::string_view bytes) {
    return CrcText(Crc32(0, bytes));
}

std::string FileCrcOf(const std::string& fileName, const std::atomic<bool>* stop, std::uint64_t* bytesRead) {
    struct stat st {};
    // Only a missing file gives the empty text; any other stat failure goes on to the open, which
    // raises EFileError.
    if (::stat(fileName.c_str(), &st) != 0 && errno == ENOENT) return {};
    const int fd = OpenRegularFileForReading(fileName);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Blocks of 256 KiB stay in the cache between the read and the checksum of each block.
    constexpr std::size_t kBlock = 256 * 1024;
    std::unique_ptr<unsigned char[]> buf(new unsigned char[kBlock]);
    std::uint32_t crc = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf.get(), kBlock);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw EFileError("read", fileName, std::strerror(err));
        }
        if (n == 0) break;
        // Counted before the stop check, so a stopped read still reports the block it last read.
        if (bytesRead) *bytesRead += static_cast<std::uint64_t>(n);
        if (stop && stop->load(std::memory_order_relaxed)) {
            ::close(fd);
            return {};
        }
        crc = Crc32(crc, std::string_view(reinterpret_cast<const char*>(buf.get()), static_cast<std::size_t>(n)));
    }
    ::close(fd);
    return CrcText(crc);
}

// ---- CRC-32C ---------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kCastagnoli = 0x82F63B78;  // the polynomial, bits reversed

struct Crc32cTable {
    std::uint32_t Entry[256];
    constexpr Crc32cTable() : Entry() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Each entry is the reflected remainder of byte i after eight shift steps: a low bit
            // of 1 shifts out and XORs in the polynomial.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ kCastagnoli : c >> 1;
            Entry[i] = c;
        }
    }
};
constexpr Crc32cTable kCrc32cTable;

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) std::uint32_t crc32cHardware(std::uint32_t crc, const unsigned char* p,
                                                                std::size_t n) {
    // Inverted on entry and exit as in Crc32cPortable, so a finished value passed back in
    // continues the same checksum; the 8-byte instruction keeps its result in the low 32 bits.
    std::uint64_t c = ~crc;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        c = __builtin_ia32_crc32di(c, word);
    }
    auto c32 = static_cast<std::uint32_t>(c);
    for (; n > 0; ++p, --n) c32 = __builtin_ia32_crc32qi(c32, *p);
    return ~c32;
}

bool hasCrcInstruction() {
    // The processor is asked once; the static is initialized on the first call and reused after.
    static const bool has = __builtin_cpu_supports("sse4.2");
    return has;
}
#endif

}  // namespace

std::uint32_t Crc32cPortable(std::uint32_t crc, std::string_view bytes) {
    std::uint32_t c = ~crc;
    for (unsigned char b : bytes) c = kCrc32cTable.Entry[(c ^ b) & 0xFF] ^ (c >> 8);
    return ~c;
}

std::uint32_t Crc32c(std::uint32_t crc, std::string_view bytes) {
#if defined(__x86_64__)
    if (hasCrcInstruction())
        return crc32cHardware(crc, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
#endif
    return Crc32cPortable(crc, bytes);
}

}  // namespace penwick

