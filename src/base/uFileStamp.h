#pragma once
// What a page remembers of its file as it loaded or last saved it: size, modification time and
// checksum. A save compares the file on disk with it to notice another program's change.
#include <cstdint>
#include <string>
#include <string_view>

namespace penwick {

struct TFileStamp {
    std::int64_t Size = -1;     // -1: nothing recorded (untitled page, or the file did not exist)
    std::int64_t MTimeNs = 0;   // modification time, nanoseconds since the epoch
    std::string Crc;            // checksum text ("$" and eight hex digits) of the bytes

    bool Known() const { return Size >= 0; }
    bool operator==(const TFileStamp&) const = default;
};

// Size and time of the file as it is now, with the given checksum; an unknown stamp when the file
// cannot be examined.
TFileStamp FileStampOf(const std::string& fileName, const std::string& crc);
// For a load: size and time taken before reading (a write landing during the read then shows as a
// later time), with the checksum of the bytes read, which WithBytes adds.
inline TFileStamp StampBefore(const std::string& fileName) { return FileStampOf(fileName, {}); }
TFileStamp WithBytes(TFileStamp stamp, std::string_view bytes);

enum class TDiskChange { Same, Changed, Missing };
// Compares the file with a stamp: the same size and time count as the same file; a different size
// as changed; a different time with the same size reads the file and compares checksums (a file
// only touched is the same). A file that was not recorded and now exists is changed; one recorded
// and now gone is Missing. A file that cannot be read counts as changed.
TDiskChange CompareWithDisk(const TFileStamp& stamp, const std::string& fileName);

}  // namespace penwick
