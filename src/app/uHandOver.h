#pragma once
// The channel a second copy of the program uses to hand its directory and arguments to the running
// one: a Unix socket in a folder only this user can enter.
//
// Each message is: kind (32-bit little-endian), byte count (32-bit little-endian), that many bytes.
// The receiver answers each message with one byte as soon as it has read it. Both ends check that
// the peer runs under the same user id (SO_PEERCRED): a socket that another user managed to put in
// place never receives a folder or file name, and no other user can hand us files.
//
// The listener reads on a thread of its own, so a running copy that is busy (loading a large file)
// still answers at once; what it receives waits in the owner's queue until its main loop is free.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace penwick {

// Where the socket of the profile `profileKey` lives, or why no safe place exists.
struct THandOverPlace {
    std::string SocketPath;  // empty when Problem is set
    std::string Problem;     // a sentence for the user: single instance is off for this run
};

// $XDG_RUNTIME_DIR when set, else the folder "penwick-UID" in $TMPDIR (or /tmp), created 0700. The
// folder must be ours and closed to group and others; the socket's name comes from `profileKey`,
// so copies on different profiles never meet.
THandOverPlace HandOverSocketPlace(const std::string& profileKey);

// The problem with `folder` as a private folder of this user, or "" when it is fine. With
// `followLink` a symbolic link is judged by the folder it names (the session's runtime folder may
// be one); without, a link is refused (a name in a shared folder that someone else may have made).
std::string PrivateFolderProblem(const std::string& folder, bool followLink = false);

class THandOverListener {
public:
    using TMessageHandler = std::function<void(std::uint32_t kind, std::string data)>;

    THandOverListener() = default;
    ~THandOverListener();
    THandOverListener(const THandOverListener&) = delete;
    THandOverListener& operator=(const THandOverListener&) = delete;

    // Binds and listens at `socketPath` (replacing a socket left there: the caller holds the
    // instance lock) and starts the reading thread. `onMessage` runs on that thread.
    // False with `error` set when the socket cannot be made.
    bool Start(const std::string& socketPath, TMessageHandler onMessage, std::string& error);
    // Stops the thread and removes the socket.
    void Stop();
    bool Listening() const { return listenFd_ >= 0; }

    // Connections refused because the peer was another user (for tests and diagnostics).
    int RefusedPeers() const { return refused_.load(); }

private:
    void run();
    void serve(int fd);

    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::string path_;
    TMessageHandler onMessage_;
    std::thread thread_;
    std::atomic<int> refused_{0};
};

// Sends the directory (kind 1547) and the argument block (kind 1546) and waits for each answer.
// False with `error` when no listener of this user is reachable or it did not answer in time.
bool SendHandOver(const std::string& socketPath, const std::string& currentDir, const std::string& argumentBlock,
                  int timeoutMs, std::string& error);

}  // namespace penwick
