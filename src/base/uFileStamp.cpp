/*
 * Takes a file's size, times and inode with stat, and decides whether the file on disk still
 * matches a recorded stamp. ExamineDisk takes a fresh stamp first and accepts equal metadata
 * without reading. A size change counts as a change without a read. Otherwise it reads the file,
 * and an equal checksum makes a merely touched file Same again.
 */
#include "base/uFileStamp.h"

#include <sys/stat.h>

#include "base/uCRC32.h"
#include "base/uFileIO.h"

namespace penwick {

namespace {

std::int64_t nanoseconds(const struct timespec& t) {
    // Example: 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

TFileStamp FileStampOf(const std::string& fileName, const std::string& crc) {
    TFileStamp s;
    struct stat st {};
    // A failed stat leaves Size at -1, so the stamp returned is not Known.
    if (::stat(fileName.c_str(), &st) != 0) return s;
    s.Size = st.st_size;
    s.MTimeNs = nanoseconds(st.st_mtim);
    s.CTimeNs = nanoseconds(st.st_ctim);
    s.Inode = static_cast<std::uint64_t>(st.st_ino);
    s.Crc = crc;
    return s;
}

TFileStamp WithBytes(TFileStamp stamp, std::string_view bytes) {
    stamp.Crc = CrcOf(bytes);
    return stamp;
}

bool SameMetadata(const TFileStamp& a, const TFileStamp& b) {
    // A zero inode or status change time never matches, so such stamps always go on to a checksum
    // read.
    return a.Known() && b.Known() && a.Size == b.Size && a.MTimeNs == b.MTimeNs && a.CTimeNs == b.CTimeNs &&
           a.Inode == b.Inode && a.Inode != 0 && a.CTimeNs != 0;
}

TDiskState ExamineDisk(const TFileStamp& stamp, const std::string& fileName, bool checksumAlways,
                       std::uint64_t* bytesRead) {
    TDiskState state;
    // Taken before reading: a write landing during the read leaves a later time on disk than the
    // one recorded here, so it is seen at the next look.
    state.Now = FileStampOf(fileName, {});
    if (!state.Now.Known()) {
        // Nothing on disk is Missing only when a file was recorded; an untitled page with no file
        // stays Same.
        state.Change = stamp.Known() ? TDiskChange::Missing : TDiskChange::Same;
        return state;
    }
    if (SameMetadata(stamp, state.Now)) {
        // The file was not read, so the recorded checksum stands for the current one.
        state.Now.Crc = stamp.Crc;
        return state;
    }
    state.Change = TDiskChange::Changed;
    if (!checksumAlways && (!stamp.Known() || state.Now.Size != stamp.Size)) return state;
    try {
        state.Now.Crc = FileCrcOf(fileName, nullptr, bytesRead);
    } catch (const EFileError&) {
        // An unreadable file stays Changed, and Now then has no checksum.
        return state;
    }
    if (stamp.Known() && state.Now.Crc == stamp.Crc) state.Change = TDiskChange::Same;
    return state;
}

}  // namespace penwick
