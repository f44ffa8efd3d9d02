#pragma once
// File checksums: the text a page records after loading or saving its file, compared later by the
// change monitor.
#include <cstdint>
#include <string>
#include <string_view>

namespace penwick {

// "$" and eight upper-case hexadecimal digits of a CRC-32 (IEEE 802.3, as zlib computes it).
std::string CrcText(std::uint32_t crc);
// The checksum text of bytes in memory.
std::string CrcOf(std::string_view bytes);
// The checksum text of a whole file; empty when the file does not exist. Raises EFileError when the
// file exists but cannot be opened or read.
std::string FileCrcOf(const std::string& fileName);

// What a page knows of its file as it last loaded or saved it: enough to tell cheaply whether
// another program has written the file since.
struct TFileStamp {
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t MTimeNs = 0;  // modification time, nanoseconds
    std::string Crc;           // CrcText of the bytes loaded or saved
};

// The file's size and time now, with the checksum of `bytes` (what was read or written). For a
// load, take the size and time before reading (StampBefore), so a write that lands during the read
// shows as a later time.
TFileStamp StampBefore(const std::string& fileName);
inline TFileStamp WithBytes(TFileStamp stamp, std::string_view bytes) {
    stamp.Crc = CrcOf(bytes);
    return stamp;
}

enum class TDiskChange { Same, Changed, Missing };
// Compares the file with a stamp: the same size and time count as the same file; a different
// size as changed; a different time with the same size reads the file and compares checksums
// (a file only touched is the same). A file that did not exist and now does is changed; one that
// existed and is gone is Missing. A file that cannot be read counts as changed.
TDiskChange CompareWithDisk(const TFileStamp& stamp, const std::string& fileName);

}  // namespace penwick
