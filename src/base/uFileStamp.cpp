#include "base/uFileStamp.h"

#include <sys/stat.h>

#include "base/uCRC32.h"
#include "base/uFileIO.h"

namespace penwick {

TFileStamp FileStampOf(const std::string& fileName, const std::string& crc) {
    TFileStamp s;
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0) return s;
    s.Size = st.st_size;
    s.MTimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.Crc = crc;
    return s;
}

TFileStamp WithBytes(TFileStamp stamp, std::string_view bytes) {
    stamp.Crc = CrcOf(bytes);
    return stamp;
}

TDiskChange CompareWithDisk(const TFileStamp& stamp, const std::string& fileName) {
    const TFileStamp now = FileStampOf(fileName, {});
    if (!now.Known()) return stamp.Known() ? TDiskChange::Missing : TDiskChange::Same;
    if (!stamp.Known() || now.Size != stamp.Size) return TDiskChange::Changed;
    if (now.MTimeNs == stamp.MTimeNs) return TDiskChange::Same;
    try {
        return FileCrcOf(fileName) == stamp.Crc ? TDiskChange::Same : TDiskChange::Changed;
    } catch (const EFileError&) {
        return TDiskChange::Changed;
    }
}

}  // namespace penwick
