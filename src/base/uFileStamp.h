#pragma once
// What a page remembers of its file as it loaded or last saved it: size, modification time and
// checksum. A save compares the file on disk with it to notice another program's change.
#include <cstdint>
#include <string>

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

}  // namespace penwick
