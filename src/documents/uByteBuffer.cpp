#include "documents/uByteBuffer.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <list>
#include <unordered_map>

#include "base/uCRC32.h"

namespace penwick {

namespace {

constexpr std::int64_t kBlock = 64 * 1024;     // cache block
constexpr std::size_t kCachedBlocks = 64;      // 4 MB of the file at most
constexpr std::int64_t kStreamBlock = 4 << 20;  // reads for saving and searching

// The CRC-32 of `count` zero bytes, from those of 1, 2, 4, ... zero bytes: a hole of gigabytes
// costs a few dozen steps instead of a pass over its bytes.
uLong zerosCrc(std::int64_t count) {
    static const Bytef zero[1] = {0};
    uLong result = crc32_z(0, nullptr, 0);
    bool any = false;
    uLong power = crc32_z(crc32_z(0, nullptr, 0), zero, 1);
    std::int64_t powerLength = 1;
    for (std::int64_t n = count; n > 0; n >>= 1) {
        if (n & 1) {
            result = any ? crc32_combine(result, power, static_cast<z_off_t>(powerLength)) : power;
            any = true;
        }
        if (n > 1) {
            power = crc32_combine(power, power, static_cast<z_off_t>(powerLength));
            powerLength *= 2;
        }
    }
    return result;
}

}  // namespace

const std::array<std::uint8_t, 256>& AsciiCaseFold() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = static_cast<std::uint8_t>((b >= 'A' && b <= 'Z') ? b + 32 : b);
        return t;
    }();
    return table;
}

// The file a buffer shows: an open descriptor and its size when opened. Reads go through a small
// least-recently-used cache of blocks; a read the file can no longer satisfy raises EFileError.
class TByteBuffer::FileReader {
public:
    explicit FileReader(const std::string& fileName) : name_(fileName), fd_(OpenRegularFileForReading(fileName)) {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            const int err = errno;
            ::close(fd_);
            throw EFileError("open", fileName, std::strerror(err), err);
        }
        size_ = st.st_size;
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    }
    ~FileReader() { ::close(fd_); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    std::int64_t Size() const { return size_; }
    // Where the hole at `offset` ends (offset itself when there is data), or -1 when the file has
    // no holes to tell of. Raises EFileError when the file is now shorter than `limit`.
    std::int64_t HoleEnd(std::int64_t offset, std::int64_t limit) const {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) throw EFileError("read", name_, std::strerror(errno), errno);
        if (st.st_size < limit) shrank();
        const off_t data = ::lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
        if (data < 0) return errno == ENXIO ? limit : -1;  // a hole up to the end, or no hole support
        return std::min<std::int64_t>(data, limit);
    }
    // Where the data at `offset` ends: the next hole, or the end of the file.
    std::int64_t DataEnd(std::int64_t offset, std::int64_t limit) const {
        const off_t hole = ::lseek(fd_, static_cast<off_t>(offset), SEEK_HOLE);
        return hole < 0 ? limit : std::min<std::int64_t>(hole, limit);
    }
    bool SameFile(const struct stat& st) const { return st.st_dev == dev_ && st.st_ino == ino_; }

    // Reads from another file holding the same bytes (the copy aside of an in-place save).
    void Repoint(const std::string& copy) {
        const int fd = OpenRegularFileForReading(copy);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size < size_) {
            ::close(fd);
            throw EFileError("keep reading", name_, "its copy aside is shorter than the file was", EIO);
        }
        ::close(fd_);
        fd_ = fd;
        cache_.clear();
        index_.clear();
    }

    void Read(std::int64_t offset, std::int64_t count, char* out) const {
        if (count >= kBlock * 4) {
            ReadDirect(offset, count, out);
            return;
        }
        while (count > 0) {
            const std::int64_t block = offset / kBlock;
            const std::string& data = blockAt(block);
            const std::int64_t skip = offset - block * kBlock;
            const std::int64_t n = std::min(count, static_cast<std::int64_t>(data.size()) - skip);
            if (n <= 0) shrank();
            std::memcpy(out, data.data() + skip, static_cast<std::size_t>(n));
            out += n;
            offset += n;
            count -= n;
        }
    }

    void ReadDirect(std::int64_t offset, std::int64_t count, char* out) const {
        while (count > 0) {
            const ssize_t n = ::pread(fd_, out, static_cast<std::size_t>(count), static_cast<off_t>(offset));
            if (n < 0) {
                if (errno == EINTR) continue;
                throw EFileError("read", name_, std::strerror(errno), errno);
            }
            if (n == 0) shrank();
            out += n;
            offset += n;
            count -= n;
        }
    }

private:
    [[noreturn]] void shrank() const {
        throw EFileError("read", name_, "it became shorter since it was opened; another program changed it", EIO);
    }

    const std::string& blockAt(std::int64_t block) const {
        if (auto it = index_.find(block); it != index_.end()) {
            cache_.splice(cache_.begin(), cache_, it->second);
            return it->second->second;
        }
        const std::int64_t start = block * kBlock;
        const std::int64_t want = std::min(kBlock, size_ - start);
        std::string data(static_cast<std::size_t>(std::max<std::int64_t>(want, 0)), '\0');
        std::int64_t got = 0;
        while (got < want) {
            const ssize_t n = ::pread(fd_, data.data() + got, static_cast<std::size_t>(want - got), static_cast<off_t>(start + got));
            if (n < 0) {
                if (errno == EINTR) continue;
                throw EFileError("read", name_, std::strerror(errno), errno);
            }
            if (n == 0) break;
            got += n;
        }
        // A block the file no longer fills is kept short: the bytes still there stay readable,
        // a read past them raises.
        data.resize(static_cast<std::size_t>(got));
        cache_.emplace_front(block, std::move(data));
        index_[block] = cache_.begin();
        if (cache_.size() > kCachedBlocks) {
            index_.erase(cache_.back().first);
            cache_.pop_back();
        }
        return cache_.front().second;
    }

    std::string name_;
    int fd_;
    std::int64_t size_ = 0;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    using Block = std::pair<std::int64_t, std::string>;
    mutable std::list<Block> cache_;
    mutable std::unordered_map<std::int64_t, std::list<Block>::iterator> index_;
};

TByteBuffer::TByteBuffer() = default;
TByteBuffer::~TByteBuffer() = default;

void TByteBuffer::reset() {
    file_.reset();
    fileName_.clear();
    added_.clear();
    pieces_.clear();
    steps_.clear();
    done_ = savedAt_ = 0;
    renumber();
}

void TByteBuffer::Open(const std::string& fileName) {
    reset();
    auto file = std::make_shared<FileReader>(fileName);
    file_ = file;
    fileName_ = fileName;
    if (file->Size() > 0) pieces_.push_back({Source::File, 0, file->Size()});
    renumber();
}

void TByteBuffer::SetBytes(std::string bytes) {
    reset();
    added_ = std::move(bytes);
    if (!added_.empty()) pieces_.push_back({Source::Added, 0, static_cast<std::int64_t>(added_.size())});
    renumber();
}

void TByteBuffer::renumber() {
    starts_.resize(pieces_.size());
    std::int64_t at = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        starts_[i] = at;
        at += pieces_[i].Length;
    }
    size_ = at;
}

std::size_t TByteBuffer::pieceAt(std::int64_t offset) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return it == starts_.begin() ? 0 : static_cast<std::size_t>(it - starts_.begin() - 1);
}

std::size_t TByteBuffer::splitAt(std::int64_t offset) {
    if (offset >= size_) return pieces_.size();
    const std::size_t i = pieceAt(offset);
    const std::int64_t into = offset - starts_[i];
    if (into == 0) return i;
    Piece right = pieces_[i];
    right.Offset += into;
    right.Length -= into;
    pieces_[i].Length = into;
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, right);
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(i) + 1, offset);
    return i + 1;
}

std::vector<TByteBuffer::Piece> TByteBuffer::splice(std::int64_t at, std::int64_t count, const std::vector<Piece>& with) {
    const std::size_t first = splitAt(at);
    const std::size_t last = splitAt(at + count);
    std::vector<Piece> removed(pieces_.begin() + static_cast<std::ptrdiff_t>(first), pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first), pieces_.begin() + static_cast<std::ptrdiff_t>(last));
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first), with.begin(), with.end());
    // Neighbours that continue each other become one piece again, so typing byte after byte or
    // undoing back to the file leaves few pieces.
    std::vector<Piece> merged;
    merged.reserve(pieces_.size());
    for (const Piece& p : pieces_) {
        if (p.Length == 0) continue;
        if (!merged.empty() && merged.back().From == p.From && merged.back().Offset + merged.back().Length == p.Offset)
            merged.back().Length += p.Length;
        else
            merged.push_back(p);
    }
    pieces_.swap(merged);
    renumber();
    return removed;
}

void TByteBuffer::record(Step step) {
    steps_.resize(done_);
    if (savedAt_ > done_) savedAt_ = std::numeric_limits<std::size_t>::max();  // the saved state is gone
    steps_.push_back(std::move(step));
    ++done_;
}

void TByteBuffer::Replace(std::int64_t at, std::int64_t count, std::string_view bytes) {
    at = std::clamp<std::int64_t>(at, 0, size_);
    count = std::clamp<std::int64_t>(count, 0, size_ - at);
    if (count == 0 && bytes.empty()) return;
    std::vector<Piece> with;
    if (!bytes.empty()) {
        with.push_back({Source::Added, static_cast<std::int64_t>(added_.size()), static_cast<std::int64_t>(bytes.size())});
        added_.append(bytes);
    }
    Step step{at, splice(at, count, with), with, count, static_cast<std::int64_t>(bytes.size())};
    record(std::move(step));
}

void TByteBuffer::Insert(std::int64_t at, std::string_view bytes) { Replace(at, 0, bytes); }

void TByteBuffer::Overwrite(std::int64_t at, std::string_view bytes) {
    at = std::clamp<std::int64_t>(at, 0, size_);
    Replace(at, std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), size_ - at), bytes);
}

void TByteBuffer::Erase(std::int64_t at, std::int64_t count) { Replace(at, count, {}); }

std::int64_t TByteBuffer::Undo() {
    if (!CanUndo()) return -1;
    const Step& s = steps_[--done_];
    splice(s.At, s.InsertedLength, s.Removed);
    return s.At;
}

std::int64_t TByteBuffer::Redo() {
    if (!CanRedo()) return -1;
    const Step& s = steps_[done_++];
    splice(s.At, s.RemovedLength, s.Inserted);
    return s.At;
}

void TByteBuffer::readPiece(const Piece& p, std::int64_t skip, std::int64_t count, char* out) const {
    if (p.From == Source::Added)
        std::memcpy(out, added_.data() + p.Offset + skip, static_cast<std::size_t>(count));
    else
        file_->Read(p.Offset + skip, count, out);
}

std::string TByteBuffer::Read(std::int64_t offset, std::int64_t count, std::vector<bool>* changed) const {
    std::string out;
    readInto(offset, count, out, changed);
    return out;
}

void TByteBuffer::readInto(std::int64_t offset, std::int64_t count, std::string& out, std::vector<bool>* changed) const {
    offset = std::clamp<std::int64_t>(offset, 0, size_);
    count = std::clamp<std::int64_t>(count, 0, size_ - offset);
    out.resize(static_cast<std::size_t>(count));
    if (changed) changed->assign(static_cast<std::size_t>(count), false);
    std::int64_t done = 0;
    for (std::size_t i = count ? pieceAt(offset) : pieces_.size(); done < count && i < pieces_.size(); ++i) {
        const Piece& p = pieces_[i];
        const std::int64_t skip = offset + done - starts_[i];
        const std::int64_t n = std::min(p.Length - skip, count - done);
        readPiece(p, skip, n, out.data() + done);
        if (changed && p.From == Source::Added)
            std::fill(changed->begin() + done, changed->begin() + done + n, true);
        done += n;
    }
}

bool TByteBuffer::IsChanged(std::int64_t offset) const {
    if (offset < 0 || offset >= size_) return false;
    return pieces_[pieceAt(offset)].From == Source::Added;
}

std::int64_t TByteBuffer::Find(std::string_view needle, std::int64_t from, bool backwards,
                               const std::array<std::uint8_t, 256>* fold) const {
    const auto n = static_cast<std::int64_t>(needle.size());
    if (n == 0 || n > size_) return -1;
    std::string pattern(needle);
    auto folded = [fold](std::string& bytes) {
        if (fold)
            for (char& c : bytes) c = static_cast<char>((*fold)[static_cast<std::uint8_t>(c)]);
    };
    folded(pattern);
    // Windows of kStreamBlock starting offsets, each read with n - 1 bytes more, so a match across
    // a window's edge (and any piece boundary) is seen whole.
    if (!backwards) {
        std::string window;  // one allocation for the whole search
        for (std::int64_t start = std::max<std::int64_t>(from, 0); start + n <= size_; start += kStreamBlock) {
            readInto(start, kStreamBlock + n - 1, window);
            folded(window);
            if (const void* hit = ::memmem(window.data(), window.size(), pattern.data(), pattern.size()))
                return start + (static_cast<const char*>(hit) - window.data());
        }
        return -1;
    }
    std::int64_t last = std::min(from, size_ - n);  // the last starting offset allowed
    std::string window;
    while (last >= 0) {
        const std::int64_t start = std::max<std::int64_t>(0, last - kStreamBlock + 1);
        readInto(start, last - start + n, window);
        folded(window);
        std::int64_t found = -1;
        for (const char* at = window.data();;) {
            const auto rest = static_cast<std::size_t>(window.data() + window.size() - at);
            const void* hit = ::memmem(at, rest, pattern.data(), pattern.size());
            if (!hit) break;
            found = static_cast<const char*>(hit) - window.data();
            at = static_cast<const char*>(hit) + 1;
        }
        if (found >= 0) return start + found;
        last = start - 1;
    }
    return -1;
}

void TByteBuffer::WriteTo(const TByteSink& sink) const {
    std::string block;
    for (const Piece& p : pieces_) {
        if (p.From == Source::Added) {
            sink(std::string_view(added_.data() + p.Offset, static_cast<std::size_t>(p.Length)));
            continue;
        }
        // Holes of a sparse file are handed on as holes, never read.
        const std::int64_t end = p.Offset + p.Length;
        for (std::int64_t at = p.Offset; at < end;) {
            const std::int64_t hole = sink.Zeros ? file_->HoleEnd(at, end) : -1;
            if (hole > at) {
                sink.Zeros(hole - at);
                at = hole;
                continue;
            }
            const std::int64_t dataEnd = hole < 0 ? end : file_->DataEnd(at, end);
            const std::int64_t n = std::min(kStreamBlock, std::max<std::int64_t>(dataEnd, at + 1) - at);
            block.resize(static_cast<std::size_t>(n));
            file_->ReadDirect(at, n, block.data());
            sink(block);
            at += n;
        }
    }
}

TSaveWay TByteBuffer::Save(const std::string& fileName, const TSaveOptions& options, std::uint32_t* crc) {
    // The file may be the one the pieces read from, under this or another name (a hard link):
    // rewritten in place, it must be read from its copy aside meanwhile.
    bool sameFile = false;
    if (file_) {
        struct stat st {};
        sameFile = ::stat(fileName.c_str(), &st) == 0 && file_->SameFile(st);
    }
    TSaveOptions opts = options;
    opts.BeforeInPlaceWrite = [&](const std::string& copy) {
        if (sameFile) file_->Repoint(copy);
        if (options.BeforeInPlaceWrite) options.BeforeInPlaceWrite(copy);
    };
    uLong sum = crc32(0L, Z_NULL, 0);
    std::int64_t written = 0;
    const TSaveWay way = SaveFileFrom(
        fileName,
        [&](const TByteSink& sink) {
            TByteSink counted;
            counted.Bytes = [&](std::string_view bytes) {
                sum = Crc32(static_cast<std::uint32_t>(sum), bytes);
                written += static_cast<std::int64_t>(bytes.size());
                sink(bytes);
            };
            counted.Zeros = [&](std::int64_t count) {
                sum = crc32_combine(sum, zerosCrc(count), static_cast<z_off_t>(count));
                written += count;
                sink.Zeros(count);
            };
            WriteTo(counted);
        },
        opts);
    if (crc) *crc = static_cast<std::uint32_t>(sum);
    // From now on read the saved file, so the pieces no longer hold the old file open and the
    // edits no longer cost memory. Where the saved name is no regular file of that size (a pipe,
    // a device, a file another program already changed), keep the pieces: they hold the bytes.
    try {
        struct stat st {};
        if (::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == written) {
            auto file = std::make_shared<FileReader>(fileName);
            if (file->Size() == written) {
                added_.clear();
                pieces_.clear();
                if (written > 0) pieces_.push_back({Source::File, 0, written});
                renumber();
                file_ = file;
                fileName_ = fileName;
                steps_.clear();
                done_ = savedAt_ = 0;
                return way;
            }
        }
    } catch (const EFileError&) {
    }
    SetUnmodified();
    return way;
}

}  // namespace penwick
