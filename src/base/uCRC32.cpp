#include "base/uCRC32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/uUtils.h"

namespace penwick {

std::string CrcText(std::uint32_t crc) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(crc));
    return buf;
}

std::string CrcOf(std::string_view bytes) {
    const auto crc = crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    return CrcText(static_cast<std::uint32_t>(crc));
}

std::string FileCrcOf(const std::string& fileName) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0 && errno == ENOENT) return {};
    const int fd = OpenRegularFileForReading(fileName);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Blocks of 256 KiB stay in the cache between the read and the checksum of each block.
    constexpr std::size_t kBlock = 256 * 1024;
    std::unique_ptr<unsigned char[]> buf(new unsigned char[kBlock]);
    uLong crc = crc32_z(0, nullptr, 0);
    for (;;) {
        const ssize_t n = ::read(fd, buf.get(), kBlock);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw EFileError("read", fileName, std::strerror(err));
        }
        if (n == 0) break;
        crc = crc32_z(crc, buf.get(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return CrcText(static_cast<std::uint32_t>(crc));
}

}  // namespace penwick
