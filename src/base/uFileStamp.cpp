#include "base/uFileStamp.h"

#include <sys/stat.h>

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

}  // namespace penwick
