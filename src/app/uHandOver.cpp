/*
 * Implements the per-user hand-over channel between copies of the program over a Unix stream
 * socket. HandOverSocketPlace picks and checks a private folder and derives the socket name from
 * the profile. THandOverListener binds there and serves connections one at a time on its own
 * thread, and SendHandOver connects from the second copy and sends two framed messages. Both ends
 * frame data with the little-endian helpers, wait through readExactly against a millisecond
 * deadline, and drop a peer whose user id differs from ours. Stop wakes the thread through a pipe,
 * joins it and removes the socket.
 */
#include "app/uHandOver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>

#include "base/uSwitches.h"

namespace penwick {

namespace {

constexpr std::uint32_t kMaxMessage = 64u * 1024 * 1024;  // more is not ours: the connection is dropped
constexpr int kReadTimeoutMs = 5000;                      // a peer that stalls mid-message is dropped

std::string errnoText(int err) { return std::strerror(err); }

// A stable short name for the profile (FNV-1a), the same in every build of the program.
std::string profileHash(const std::string& key) {
    // The hash runs over the bytes of the key; its 16 hex digits plus the terminating NUL fit the
    // 20-byte buffer.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

bool fillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The path must leave room for its terminating NUL inside sun_path, so a path exactly that
    // long is refused as well.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool peerIsUs(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // A failed getsockopt counts as a stranger, and so does any user id other than the effective
    // one.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads exactly `size` bytes before `deadline`; false on end of stream, error or time out.
bool readExactly(int fd, char* out, std::size_t size, std::int64_t deadline) {
    std::size_t done = 0;
    while (done < size) {
        // One deadline covers the whole read: each poll waits only for the time left, so a peer
        // sending one byte at a time cannot stretch it.
        const std::int64_t left = deadline - nowMs();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        // A poll result of 0 is the time-out; a read of 0 bytes below means the peer has closed.
        if (r <= 0) return false;
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string le32(std::uint32_t v) {
    std::string b(4, '\0');
    // The lowest byte comes first: 0x01020304 becomes the bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

std::uint32_t readLe32(const char* b) {
    std::uint32_t v = 0;
    // Each byte goes through unsigned char, so a value of 0x80 or more is not sign-extended over
    // the higher bytes.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) << (8 * i);
    return v;
}

}  // namespace

std::string PrivateFolderProblem(const std::string& folder, bool followLink) {
    struct stat st {};
    if ((followLink ? ::stat(folder.c_str(), &st) : ::lstat(folder.c_str(), &st)) != 0) return folder + ": " + errnoText(errno);
    if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
    if (st.st_uid != ::geteuid())
        return folder + " belongs to user " + std::to_string(st.st_uid) + ", not to user " + std::to_string(::geteuid());
    // Any group or other permission bit is refused: mode 0755 is reported as open, while 0700
    // passes.
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return folder + " is open to other users (mode " + mode + ")";
    }
    return {};
}

THandOverPlace HandOverSocketPlace(const std::string& profileKey) {
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool fromSession = runtime && *runtime;
    if (fromSession) {
        folder = runtime;
    } else {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/penwick-" + std::to_string(::geteuid());
        // Made private from the start; one that already exists is checked like any other.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return {{}, "cannot create " + folder + ": " + errnoText(errno)};
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Trailing slashes were trimmed above, keeping a lone "/", so no doubled slash appears in the
    // socket path; the session folder may be reached through a link, but the temporary one may
    // not.
    if (std::string problem = PrivateFolderProblem(folder, fromSession); !problem.empty()) return {{}, problem};
    std::string path = folder + "/penwick-" + profileHash(profileKey) + ".sock";
    sockaddr_un addr{};
    // Checked here so that a path that is too long turns off single instance with a reason before
    // any socket is made.
    if (!fillAddress(path, addr)) return {{}, "the socket path " + path + " is too long"};
    return {path, {}};
}

THandOverListener::~THandOverListener() { Stop(); }

bool THandOverListener::Start(const std::string& socketPath, TMessageHandler onMessage, std::string& error) {
    sockaddr_un addr{};
    if (!fillAddress(socketPath, addr)) {
        error = "the socket path " + socketPath + " is too long";
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = "cannot create a socket: " + errnoText(errno);
        return false;
    }
    // Only a socket may be replaced: anything else at that name is left alone and reported.
    struct stat st {};
    if (::lstat(socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(socketPath.c_str());
    // The folder is private already; the socket itself is closed to others as well.
    const mode_t old = ::umask(077);
    const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // errno is saved at once because the umask and listen calls that follow may change it.
    const int bindErr = errno;
    ::umask(old);
    if (bound != 0 || ::listen(fd, 16) != 0) {
        error = "cannot listen on " + socketPath + ": " + errnoText(bound != 0 ? bindErr : errno);
        ::close(fd);
        return false;
    }
    // The pipe lets Stop wake the thread out of its poll; if it cannot be made, the socket just
    // bound is removed again.
    if (::pipe2(wakeFds_, O_CLOEXEC) != 0) {
        error = "cannot create a pipe: " + errnoText(errno);
        ::close(fd);
        ::unlink(socketPath.c_str());
        return false;
    }
    // The fields are set before the thread starts, so run sees them.
    listenFd_ = fd;
    path_ = socketPath;
    onMessage_ = std::move(onMessage);
    thread_ = std::thread([this] { run(); });
    return true;
}

void THandOverListener::Stop() {
    if (thread_.joinable()) {
        const char b = 1;
        // The byte makes the read end of the pipe readable, which ends run's poll loop; join then
        // waits for any connection still being served.
        [[maybe_unused]] auto n = ::write(wakeFds_[1], &b, 1);
        thread_.join();
    }
    // Each descriptor is reset to -1, so a second Stop, such as the one the destructor makes,
    // finds nothing to close.
    for (int& f : wakeFds_)
        if (f >= 0) ::close(f), f = -1;
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        ::unlink(path_.c_str());
    }
}

void THandOverListener::run() {
    for (;;) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        const int r = ::poll(p, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        // A poll error or a byte on the wake pipe ends the thread.
        if (r < 0 || (p[1].revents & POLLIN)) return;
        if (!(p[0].revents & POLLIN)) continue;
        const int conn = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0) continue;
        // Connections are served one at a time on this thread; another user's connection is
        // counted and closed unread.
        if (peerIsUs(conn)) {
            serve(conn);
        } else {
            ++refused_;
        }
        ::close(conn);
    }
}

void THandOverListener::serve(int fd) {
    for (;;) {
        char header[8];
        // The deadline is set before the header is awaited and shared by header and body, so a
        // connection that stays idle for 5 s between messages is closed too.
        const std::int64_t deadline = nowMs() + kReadTimeoutMs;
        if (!readExactly(fd, header, sizeof header, deadline)) return;
        const std::uint32_t kind = readLe32(header);
        const std::uint32_t count = readLe32(header + 4);
        // A count above 64 MiB drops the connection before any memory is reserved for the data.
        if (count > kMaxMessage) return;
        std::string data(count, '\0');
        if (!readExactly(fd, data.data(), count, deadline)) return;
        // Answered before the owner sees it: the sender goes on at once.
        if (!writeAll(fd, std::string(1, '\x01'))) return;
        if (onMessage_) onMessage_(kind, std::move(data));
    }
}

bool SendHandOver(const std::string& socketPath, const std::string& currentDir, const std::string& argumentBlock,
                  int timeoutMs, std::string& error) {
    sockaddr_un addr{};
    if (!fillAddress(socketPath, addr)) {
        error = "the socket path " + socketPath + " is too long";
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = "cannot create a socket: " + errnoText(errno);
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error = "the running copy does not listen on " + socketPath + ": " + errnoText(errno);
        return false;
    }
    if (!peerIsUs(fd)) {
        error = "the socket " + socketPath + " is held by another user; nothing was sent";
        return false;
    }
    // One deadline, counted from after the connection was made, covers both answers.
    const std::int64_t deadline = nowMs() + timeoutMs;
    const std::pair<std::uint32_t, const std::string*> messages[] = {
        {CopyDataCurrentDir, &currentDir},
        {CopyDataArguments, &argumentBlock},
    };
    // The directory goes first, then the arguments; each waits for its one-byte answer before the
    // next is sent.
    for (const auto& [kind, data] : messages) {
        if (!writeAll(fd, le32(kind) + le32(static_cast<std::uint32_t>(data->size())) + *data)) {
            error = "the running copy closed the connection: " + errnoText(errno);
            return false;
        }
        char answer = 0;
        if (!readExactly(fd, &answer, 1, deadline)) {
            error = "the running copy did not answer";
            return false;
        }
    }
    return true;
}

}  // namespace penwick
