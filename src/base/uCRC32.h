#pragma once
// File checksums: the text a page records after loading or saving its file, compared later by the
// change monitor.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace penwick {

// CRC-32 (IEEE 802.3, the values zlib's crc32 gives) of bytes, continuing from `crc` (0 to start).
// The one place that computes it: the folding code it runs on checksums a loaded file at several
// GB/s, where the table-driven way costs about half a second per gigabyte.
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes);
// "$" and eight upper-case hexadecimal digits of a CRC-32.
std::string CrcText(std::uint32_t crc);
// The checksum text of bytes in memory.
std::string CrcOf(std::string_view bytes);
// The checksum text of a whole file; empty when the file does not exist, or when `stop` became
// true before the end (a reader on another thread asked to stop). Raises EFileError when the file
// exists but cannot be opened or read. Reads to the end of the file, however the reads are cut;
// `bytesRead`, when given, grows by the bytes read (the change monitor counts its cost with it).
std::string FileCrcOf(const std::string& fileName, const std::atomic<bool>* stop = nullptr,
                      std::uint64_t* bytesRead = nullptr);

// CRC-32C (Castagnoli) of bytes, continuing from `crc` (0 to start). Several times faster than
// the checksum above where the processor computes it (SSE 4.2), for the program's own files that
// need no compatibility with other tools. Crc32cPortable is the table version that is used
// elsewhere; both give the same results.
std::uint32_t Crc32c(std::uint32_t crc, std::string_view bytes);
std::uint32_t Crc32cPortable(std::uint32_t crc, std::string_view bytes);

}  // namespace penwick
