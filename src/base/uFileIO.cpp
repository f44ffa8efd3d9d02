#include "base/uFileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace penwick {

namespace {

std::string errnoText(int err) { return std::strerror(err); }

[[noreturn]] void fail(const std::string& what, const std::string& fileName, int err) {
    throw EFileError(what, fileName, errnoText(err));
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
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const auto size = static_cast<std::size_t>(st.st_size);
        out.reserve(limit ? std::min(limit, size) : size);
    }
    for (;;) {
        std::size_t want = chunk;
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

int OpenRegularFileForReading(const std::string& fileName) {
    // Refused before opening where possible (opening some devices has effects of its own) and
    // checked again on the descriptor, since the name may have changed in between. O_NONBLOCK
    // keeps the open of a FIFO from waiting for a writer.
    if (const std::string why = NotRegularFileReason(fileName); !why.empty()) throw EFileError("open", fileName, why);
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
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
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

void SaveFileAtomically(const std::string& fileName, std::string_view bytes) {
    const std::string target = followLinks(fileName);
    const std::string dir = directoryOf(target);
    const std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) fail("write", fileName, EISDIR);

    // A fresh name beside the target: the rename must not cross file systems.
    std::random_device rd;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
        temp = dir + "/." + base + "." + suffix + ".tmp";
        // 0666 before the umask, as a newly created file would get.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) fail("write", fileName, errno);
    }
    if (fd < 0) fail("write", fileName, EEXIST);

    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        fail("write", fileName, err);
    };
    if (exists) {
        if (::fchmod(fd, old.st_mode & 07777) != 0) abandon(errno);
        // Keeping the owner only works for root or the same owner; a failure there is no reason
        // to refuse the save.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) { /* keep our own ownership */ }
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) abandon(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail("write", fileName, err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail("write", fileName, err);
    }
    // Make the rename itself durable; the data is already safe, so a failure here is not reported.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace penwick
