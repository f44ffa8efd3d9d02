#include "base/uFileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <random>
#include <vector>

#include "base/uCRC32.h"
#include "base/uPaths.h"

namespace penwick {

namespace {

std::string errnoText(int err) { return std::strerror(err); }

[[noreturn]] void fail(const std::string& what, const std::string& fileName, int err) {
    throw EFileError(what, fileName, errnoText(err), err);
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Reads into `out` until end of file or `limit` bytes (0: no limit).
void readAll(int fd, const std::string& fileName, std::string& out, std::size_t limit) {
    std::size_t chunk = 1 << 20;
    std::size_t known = 0;  // the size fstat gives, when it gives one
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        known = static_cast<std::size_t>(st.st_size);
        out.reserve(limit ? std::min(limit, known) : known);
    }
    for (;;) {
        // Each read grows the string by what it asks for, and growing fills with zeros: so ask for
        // what the file holds (and a little more to see its end), not a whole chunk per small file.
        std::size_t want = chunk;
        if (known) want = out.size() < known ? known - out.size() + 1 : 4096;
        if (limit) {
            if (out.size() >= limit) break;
            want = std::min(want, limit - out.size());
        }
        const std::size_t old = out.size();
        out.resize(old + want);
        const ssize_t got = ::read(fd, out.data() + old, want);
        if (got < 0) {
            out.resize(old);
            if (errno == EINTR) continue;
            fail("read", fileName, errno);
        }
        out.resize(old + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows a chain of symbolic links to the path that finally names the file (which may not
// exist yet: a dangling link is written through to its target).
std::string followLinks(const std::string& fileName) {
    std::string path = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) fail("follow the link", path, errno);
        target.resize(static_cast<std::size_t>(n));
        path = (!target.empty() && target[0] == '/') ? target : directoryOf(path) + "/" + target;
    }
    fail("write", fileName, ELOOP);
}

std::string kindText(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::string NotRegularFileReason(const std::string& fileName) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0) return {};
    const std::string kind = kindText(st.st_mode);
    return kind.empty() ? kind : "it is " + kind + ", not a regular file";
}

namespace {

// Opens with O_NONBLOCK, so the open of a FIFO never waits for a writer, and checks what the
// descriptor is: the name may have changed since anyone looked at it.
int openRegular(const std::string& fileName, struct stat* info) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail("open", fileName, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        fail("open", fileName, err);
    }
    if (const std::string kind = kindText(st.st_mode); !kind.empty()) {
        ::close(fd);
        throw EFileError("open", fileName, "it is " + kind + ", not a regular file");
    }
    if (info) *info = st;
    return fd;
}

}  // namespace

int OpenRegularFileForReading(const std::string& fileName, struct stat* info) {
    // Refused before opening where possible: opening some devices has effects of its own.
    if (const std::string why = NotRegularFileReason(fileName); !why.empty()) throw EFileError("open", fileName, why);
    const int fd = openRegular(fileName, info);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int OpenWalkedFileForReading(const std::string& fileName, struct stat* info) {
    return openRegular(fileName, info);
}

std::string ReadFilePrefix(const std::string& fileName, std::size_t limit) {
    Fd f(OpenRegularFileForReading(fileName));
    std::string out;
    readAll(f.fd, fileName, out, limit);
    return out;
}

std::string ReadWholeFile(const std::string& fileName) { return ReadFilePrefix(fileName, 0); }

void WriteTextFile(const std::string& fileName, std::string_view text) { SaveFileAtomically(fileName, text); }

std::int64_t FileSizeOf(const std::string& fileName) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0) return 0;
    return st.st_size;
}

bool LooksBinaryPrefix(std::string_view first100) {
    const std::size_t n = std::min<std::size_t>(first100.size(), 100);
    int count = 0;
    if (n < 100) {
        for (std::size_t i = 0; i < n; ++i)
            if (first100[i] >= 1 && first100[i] <= 7) ++count;
        return count > 2;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = std::uint8_t(first100[i]);
        if (c < 32 && c != 9 && c != 10 && c != 13) ++count;
    }
    return count > 10;
}

bool LooksBinary(const std::string& fileName) {
    try {
        return LooksBinaryPrefix(ReadFilePrefix(fileName, 100));
    } catch (const EFileError&) {
        return false;
    }
}

namespace {

// Longest name one folder entry may have; the temporary name must fit as well as the target's.
constexpr std::size_t kNameMax = NAME_MAX;
constexpr std::string_view kTempSuffix = ".pwtmp";
constexpr std::size_t kTempRandom = 8;  // hexadecimal digits between the base and the suffix

std::string baseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string hex8(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(v));
    return buf;
}

std::uint32_t nameHash(std::string_view text, std::uint32_t seed = 0) {
    return Crc32(seed, text);
}

// The part of the temporary name taken from the target: the whole base name when it fits, else
// its start (cut at a character boundary) and a hash of the whole, so two long names that share
// their start still get names of their own.
std::string tempStem(const std::string& base) {
    const std::size_t room = kNameMax - (1 + 1 + kTempRandom + kTempSuffix.size());
    if (base.size() <= room) return base;
    std::size_t keep = room - 1 - 8;
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    return base.substr(0, keep) + "~" + hex8(nameHash(base));
}

bool isTempNameOf(const std::string& entry, const std::string& stem) {
    const std::string prefix = "." + stem + ".";
    if (entry.size() != prefix.size() + kTempRandom + kTempSuffix.size()) return false;
    if (entry.compare(0, prefix.size(), prefix) != 0) return false;
    if (entry.compare(entry.size() - kTempSuffix.size(), kTempSuffix.size(), kTempSuffix) != 0) return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + kTempRandom; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// Temporary files of earlier saves of this target: ours (same owner), regular, and held by no
// process (a save holds an exclusive flock on its temporary file until it is renamed). Errors only
// mean a file stays.
void removeStaleTemps(const std::string& dir, const std::string& stem) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!isTempNameOf(name, stem)) continue;
        const std::string path = dir + "/" + name;
        Fd f(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (f.fd < 0) continue;
        struct stat held {}, now {};
        if (::fstat(f.fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) continue;
        if (::flock(f.fd, LOCK_EX | LOCK_NB) != 0) continue;  // a running save holds it
        // Still the same file under that name (not replaced since it was opened).
        if (::lstat(path.c_str(), &now) != 0 || now.st_ino != held.st_ino || now.st_dev != held.st_dev) continue;
        ::unlink(path.c_str());
    }
    ::closedir(d);
}

mode_t currentUmask() {
    // Read without changing it (umask() would, for a moment, for every thread).
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned mask = 0;
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                std::fclose(f);
                return static_cast<mode_t>(mask);
            }
        }
        std::fclose(f);
    }
    return 022;
}

void writeAllAt(int fd, std::string_view bytes, off_t offset, bool positioned) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = positioned ? ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done))
                                     : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw errno;
        }
        if (n == 0) throw ENOSPC;
        done += static_cast<std::size_t>(n);
    }
}

bool allZero(std::string_view bytes) {
    static const char zeros[64 * 1024] = {};
    for (std::size_t at = 0; at < bytes.size(); at += sizeof zeros) {
        const std::size_t n = std::min(sizeof zeros, bytes.size() - at);
        if (std::memcmp(bytes.data() + at, zeros, n) != 0) return false;
    }
    return true;
}

// Writes everything a source produces, from the descriptor's start (positioned) or its current
// position; returns the byte count. Write errors are thrown as the errno value, a source's own
// exception passes through. `sparse` (a new file only): long runs of zero bytes are skipped rather
// than written, leaving holes as a sparse-aware copy does, so a sparse file stays sparse.
off_t writeSource(int fd, const TByteSource& source, bool positioned, bool sparse = false) {
    off_t at = 0;
    bool holeAtEnd = false;
    auto skip = [&](off_t count) {
        if (::lseek(fd, count, SEEK_CUR) < 0) throw errno;
        holeAtEnd = true;
        at += count;
    };
    TByteSink sink;
    sink.Bytes = [&](std::string_view bytes) {
        if (sparse && bytes.size() >= 64 * 1024 && allZero(bytes)) {
            skip(static_cast<off_t>(bytes.size()));
            return;
        }
        writeAllAt(fd, bytes, at, positioned);
        holeAtEnd = false;
        at += static_cast<off_t>(bytes.size());
    };
    sink.Zeros = [&](std::int64_t count) {
        if (sparse) {
            skip(static_cast<off_t>(count));
            return;
        }
        static const char zeros[64 * 1024] = {};
        for (std::int64_t done = 0; done < count;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(sizeof zeros, count - done));
            writeAllAt(fd, std::string_view(zeros, n), at, positioned);
            at += static_cast<off_t>(n);
            done += static_cast<std::int64_t>(n);
        }
        holeAtEnd = false;
    };
    source(sink);
    if (holeAtEnd && ::ftruncate(fd, at) != 0) throw errno;
    return at;
}

void fsyncFolder(const std::string& dir) {
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Writes a new file beside `target` and renames it over it. `old` is the target's state when it
// exists (its mode and group are given to the new file), null for a new file.
// `newMode`: the mode of a new file; 0 means 0666 less the umask.
void replaceByRename(const std::string& target, const std::string& shown, const TByteSource& source, const struct stat* old,
                     mode_t newMode = 0) {
    const std::string dir = directoryOf(target);
    const std::string stem = tempStem(baseNameOf(target));
    removeStaleTemps(dir, stem);

    std::random_device rd;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "/." + stem + "." + hex8(static_cast<std::uint32_t>(rd())) + std::string(kTempSuffix);
        // Private until it has the target's mode: nobody else can open it in the meantime.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) fail("write", shown, errno);
    }
    if (fd < 0) fail("write", shown, EEXIST);

    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        fail("write", shown, err);
    };
    // Held until the file is closed after the rename: a later save sees it is in use.
    ::flock(fd, LOCK_EX | LOCK_NB);
    try {
        writeSource(fd, source, false, true);
    } catch (int err) {
        abandon(err);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::fsync(fd) != 0) abandon(errno);
    if (old) {
        // The group first (a change of owner clears the set-id bits); only root can keep another
        // owner, and a group the user is not in cannot be kept: neither is a reason to refuse.
        const uid_t uid = ::geteuid() == 0 ? old->st_uid : static_cast<uid_t>(-1);
        if (::fchown(fd, uid, old->st_gid) != 0) { /* keep our own */ }
        if (::fchmod(fd, old->st_mode & 07777) != 0) abandon(errno);
    } else {
        if (::fchmod(fd, newMode ? newMode : 0666 & ~currentUmask()) != 0) abandon(errno);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) abandon(errno);
    ::close(fd);
    // Make the rename itself durable; the data is already safe, so a failure here is not reported.
    fsyncFolder(dir);
}

// Names that stand for an already open stream of this process (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1): written where the stream points, appending, as a shell redirection would.
bool isStreamName(const std::string& name) {
    return name == "/dev/stdout" || name == "/dev/stderr" || name.rfind("/dev/fd/", 0) == 0 || name.rfind("/proc/", 0) == 0;
}

void writeToNode(const std::string& name, const TByteSource& source, bool append) {
    // A pipe without a reader would block the open for ever: give its reader a few seconds to
    // come, then say why nothing was written.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (append ? O_APPEND : 0);
    Fd f(::open(name.c_str(), flags));
    for (int wait = 0; f.fd < 0 && errno == ENXIO && wait < 100; ++wait) {
        ::usleep(50 * 1000);
        f.fd = ::open(name.c_str(), flags);
    }
    if (f.fd < 0 && errno == ENXIO) throw EFileError("write", name, "no program reads from the pipe", ENXIO);
    if (f.fd < 0) fail("write", name, errno);
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
    try {
        writeSource(f.fd, source, false);
    } catch (int err) {
        fail("write", name, err);
    }
}

TByteSource bytesSource(std::string_view bytes) {
    return [bytes](const TByteSink& sink) { sink(bytes); };
}

struct AsidePaths {
    std::string Bytes;  // the old content
    std::string Name;   // the file it belongs to, one line
};

std::string resolvedPath(const std::string& fileName) {
    char buf[PATH_MAX];
    if (::realpath(fileName.c_str(), buf)) return buf;
    return fileName;
}

AsidePaths asideFor(const std::string& resolved) {
    const std::string key = hex8(nameHash(resolved)) + hex8(nameHash(resolved, 0x9E3779B9u));
    const std::string dir = StateFolder() + "aside/";
    return {dir + key + ".bytes", dir + key + ".name"};
}

// Copies the descriptor's file from its start into `fd` at offset 0 and cuts `fd` there; throws
// the errno value.
void copyBack(int fd, const std::string& from) {
    Fd src(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (src.fd < 0) throw errno;
    std::string block(1 << 20, '\0');
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(src.fd, block.data(), block.size(), at);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw errno;
        }
        if (n == 0) break;
        writeAllAt(fd, std::string_view(block.data(), static_cast<std::size_t>(n)), at, true);
        at += n;
    }
    if (::ftruncate(fd, at) != 0) throw errno;
    if (::fsync(fd) != 0) throw errno;
}

// Rewrites the file's own inode. The old bytes go to a copy aside first (no write happens unless
// they are safe); a failed write puts them back. `makeWritable`: the user's own read-only file,
// writable only for the duration.
void rewriteInPlace(const std::string& target, const std::string& shown, const TByteSource& source, const struct stat& st,
                    bool makeWritable, const TSaveOptions& options) {
    const std::string resolved = resolvedPath(target);
    const AsidePaths aside = asideFor(resolved);
    // A copy left by a save that did not finish may hold the only good bytes: it is neither
    // overwritten nor dropped here; opening the file offers it.
    if (::access(aside.Bytes.c_str(), F_OK) == 0)
        throw EFileError("write", shown, "a copy of its earlier content from a save that did not finish is kept in " + aside.Bytes +
                                             "; restore or discard it first (open the file)", EEXIST);
    if (!EnsureFolder(directoryOf(aside.Bytes))) fail("keep a copy of", shown, EACCES);
    ::chmod(directoryOf(aside.Bytes).c_str(), 0700);
    try {
        replaceByRename(aside.Name, aside.Name, bytesSource(resolved + "\n"), nullptr, 0600);
        replaceByRename(aside.Bytes, aside.Bytes, FileByteSource(target), nullptr, 0600);
    } catch (const EFileError& e) {
        ::unlink(aside.Name.c_str());
        ::unlink(aside.Bytes.c_str());
        throw EFileError("keep a copy of", shown, e.Reason(), e.Code());
    }

    auto dropAside = [&] {
        ::unlink(aside.Bytes.c_str());
        ::unlink(aside.Name.c_str());
    };
    if (options.BeforeInPlaceWrite) {
        try {
            options.BeforeInPlaceWrite(aside.Bytes);
        } catch (...) {
            dropAside();
            throw;
        }
    }
    if (makeWritable && ::chmod(target.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
        const int err = errno;
        dropAside();
        fail("write", shown, err);
    }
    auto restoreMode = [&] {
        if (makeWritable) ::chmod(target.c_str(), st.st_mode & 07777);
    };
    Fd f(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (f.fd < 0) {
        const int err = errno;
        restoreMode();
        dropAside();
        fail("write", shown, err);
    }
    int err = 0;
    std::exception_ptr sourceError;
    try {
        const off_t written = writeSource(f.fd, source, true);
        if (::ftruncate(f.fd, written) != 0) throw errno;
        if (::fsync(f.fd) != 0) throw errno;
    } catch (int e) {
        err = e;
    } catch (...) {
        sourceError = std::current_exception();
        err = EIO;
    }
    if (err == 0) {
        restoreMode();
        dropAside();
        return;
    }
    // Put the old bytes back; only when that worked is the copy no longer needed.
    bool restored = true;
    try {
        copyBack(f.fd, aside.Bytes);
    } catch (int) {
        restored = false;
    }
    restoreMode();
    if (restored) {
        dropAside();
        if (sourceError) std::rethrow_exception(sourceError);
        fail("write", shown, err);
    }
    throw EFileError("write", shown,
                     std::string(errnoText(err)) + "; its earlier content could not be put back and is kept in " + aside.Bytes,
                     err);
}

bool folderWritable(const std::string& dir) { return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0; }

}  // namespace

bool MayWriteFile(const std::string& fileName) {
    if (::faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) == 0) return true;
    return errno == ENOENT;
}

TSaveWay SaveFileAtomically(const std::string& fileName, std::string_view bytes, const TSaveOptions& options) {
    return SaveFileFrom(fileName, bytesSource(bytes), options);
}

TByteSource FileByteSource(const std::string& fileName) {
    return [fileName](const TByteSink& sink) {
        Fd f(OpenRegularFileForReading(fileName));
        std::string block(1 << 20, '\0');
        for (;;) {
            const ssize_t n = ::read(f.fd, block.data(), block.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                fail("read", fileName, errno);
            }
            if (n == 0) break;
            sink(std::string_view(block.data(), static_cast<std::size_t>(n)));
        }
    };
}

TSaveWay SaveFileFrom(const std::string& fileName, const TByteSource& bytes, const TSaveOptions& options) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0) {
        if (errno != ENOENT) fail("write", fileName, errno);
        // A new file (or a dangling link, written through to the name it points at).
        replaceByRename(followLinks(fileName), fileName, bytes, nullptr);
        return TSaveWay::Replaced;
    }
    if (S_ISDIR(st.st_mode)) fail("write", fileName, EISDIR);
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
        writeToNode(fileName, bytes, isStreamName(fileName));
        return TSaveWay::InPlace;
    }
    if (S_ISBLK(st.st_mode)) throw EFileError("write", fileName, "it is a block device; only files, pipes and character devices are written", ENOTSUP);
    if (!S_ISREG(st.st_mode)) throw EFileError("write", fileName, "it is not a file that can be written", ENOTSUP);
    if (isStreamName(fileName)) {
        writeToNode(fileName, bytes, true);
        return TSaveWay::InPlace;
    }

    const std::string target = followLinks(fileName);
    const bool writable = ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
    if (!writable && !options.OverwriteReadOnly) fail("write", fileName, EACCES);
    const bool own = st.st_uid == ::geteuid();
    const bool inPlace = st.st_nlink > 1 || !own || !folderWritable(directoryOf(target));
    if (inPlace && (writable || own)) {
        rewriteInPlace(target, fileName, bytes, st, !writable, options);
        return TSaveWay::InPlace;
    }
    if (inPlace && (st.st_nlink > 1 || !folderWritable(directoryOf(target)))) fail("write", fileName, EACCES);
    // Writable and ours in a folder we may write, or another's read-only file the user chose to
    // replace: a temporary file and a rename.
    replaceByRename(target, fileName, bytes, &st);
    return TSaveWay::Replaced;
}

std::string CopyAsideOf(const std::string& fileName) {
    const std::string resolved = resolvedPath(fileName);
    const AsidePaths aside = asideFor(resolved);
    struct stat st {};
    if (::stat(aside.Bytes.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::string owner;
    try {
        owner = ReadWholeFile(aside.Name);
    } catch (const EFileError&) {
        return {};
    }
    if (owner != resolved + "\n") return {};
    return aside.Bytes;
}

void RestoreCopyAside(const std::string& fileName) {
    const std::string copy = CopyAsideOf(fileName);
    if (copy.empty()) return;
    const AsidePaths aside = asideFor(resolvedPath(fileName));
    // The copy's own files are renamed away before the save would make (and then remove) new ones.
    const std::string held = copy + ".restoring";
    if (::rename(copy.c_str(), held.c_str()) != 0) fail("restore", fileName, errno);
    try {
        TSaveOptions restore;
        restore.OverwriteReadOnly = true;
        SaveFileFrom(fileName, FileByteSource(held), restore);
    } catch (...) {
        ::rename(held.c_str(), copy.c_str());
        throw;
    }
    ::unlink(held.c_str());
    ::unlink(aside.Name.c_str());
}

void DiscardCopyAside(const std::string& fileName) {
    const AsidePaths aside = asideFor(resolvedPath(fileName));
    if (CopyAsideOf(fileName).empty()) return;
    ::unlink(aside.Bytes.c_str());
    ::unlink(aside.Name.c_str());
}

}  // namespace penwick

namespace penwick {

void SavePrivateFileAtomically(const std::string& fileName, std::initializer_list<std::string_view> parts) {
    const std::string dir = directoryOf(fileName);
    std::random_device rd;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
        temp = fileName + "." + suffix + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST) fail("write", fileName, errno);
    }
    if (fd < 0) fail("write", fileName, EEXIST);
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        fail("write", fileName, err);
    };
    // The umask may have taken bits away, never added any; 0600 is asked for explicitly anyway.
    if (::fchmod(fd, 0600) != 0) abandon(errno);
    // All parts in one call (the kernel takes them as one write), resumed where a short write
    // stopped.
    std::vector<struct iovec> pending;
    for (std::string_view part : parts)
        if (!part.empty()) pending.push_back({const_cast<char*>(part.data()), part.size()});
    std::size_t first = 0;
    while (first < pending.size()) {
        const ssize_t n = ::writev(fd, pending.data() + first, static_cast<int>(std::min<std::size_t>(pending.size() - first, IOV_MAX)));
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        for (auto left = static_cast<std::size_t>(n); left > 0;) {
            iovec& v = pending[first];
            const std::size_t used = std::min(left, v.iov_len);
            v.iov_base = static_cast<char*>(v.iov_base) + used;
            v.iov_len -= used;
            left -= used;
            if (v.iov_len == 0) ++first;
        }
    }
    // The data and what is needed to read it back (the size); the times can wait.
    if (::fdatasync(fd) != 0) abandon(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail("write", fileName, err);
    }
    if (::rename(temp.c_str(), fileName.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail("write", fileName, err);
    }
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace penwick
