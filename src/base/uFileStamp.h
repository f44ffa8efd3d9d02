#pragma once
// What a page remembers of its file as it loaded or last saved it: size, modification time, status
// change time, inode and checksum. A save compares the file on disk with it to notice another
// program's change, and so does the change monitor while the page is active.
#include <cstdint>
#include <string>
#include <string_view>

namespace penwick {

struct TFileStamp {
    std::int64_t Size = -1;     // -1: nothing recorded (untitled page, or the file did not exist)
    std::int64_t MTimeNs = 0;   // modification time, nanoseconds since the epoch
    std::string Crc;            // checksum text ("$" and eight hex digits) of the bytes
    // Status change time and inode: a program that writes a new file and renames it over ours, or
    // that puts the old time back after writing, still changes one of these. 0 when not recorded
    // (a snapshot from before they were kept): such a stamp never matches a file on metadata
    // alone, so the checksum decides.
    std::int64_t CTimeNs = 0;
    std::uint64_t Inode = 0;

    bool Known() const { return Size >= 0; }
    bool operator==(const TFileStamp&) const = default;
};

// Size, times and inode of the file as it is now, with the given checksum; an unknown stamp when
// the file cannot be examined.
TFileStamp FileStampOf(const std::string& fileName, const std::string& crc);
// For a load: size and time taken before reading (a write landing during the read then shows as a
// later time), with the checksum of the bytes read, which WithBytes adds.
inline TFileStamp StampBefore(const std::string& fileName) { return FileStampOf(fileName, {}); }
TFileStamp WithBytes(TFileStamp stamp, std::string_view bytes);
// Whether two stamps describe the same file without reading it: size, modification time, status
// change time and inode all equal (and recorded).
bool SameMetadata(const TFileStamp& a, const TFileStamp& b);

enum class TDiskChange { Same, Changed, Missing };

// What a look at the disk found, and the file's stamp as it is now (Now.Crc is filled only when
// the file was read).
struct TDiskState {
    TDiskChange Change = TDiskChange::Same;
    TFileStamp Now;
};
// Compares the file with a stamp. Same metadata counts as the same file and costs no read. Other
// metadata reads the file and compares checksums (a file only touched is the same), except that a
// different size is a change without reading unless `checksumAlways` asks for the new checksum.
// A file that was not recorded and now exists is changed; one recorded and now gone is Missing. A
// file that cannot be read counts as changed. `bytesRead`, when given, grows by what was read.
TDiskState ExamineDisk(const TFileStamp& stamp, const std::string& fileName, bool checksumAlways = false,
                       std::uint64_t* bytesRead = nullptr);
// ExamineDisk's verdict alone.
inline TDiskChange CompareWithDisk(const TFileStamp& stamp, const std::string& fileName) {
    return ExamineDisk(stamp, fileName).Change;
}

}  // namespace penwick
