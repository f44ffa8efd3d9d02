// The hand-over socket: where it may live, and that neither end talks to another user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "TempProfile.h"
#include "app/uHandOver.h"
#include "base/uSwitches.h"

using namespace penwick;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

struct EnvVar {
    std::string name, old;
    bool had = false;
    EnvVar(const char* n, const std::string& value) : name(n) {
        if (const char* v = std::getenv(n)) had = true, old = v;
        setenv(n, value.c_str(), 1);
    }
    ~EnvVar() {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

// Runs `body` in a child process under the unprivileged user; its exit status.
template <class F>
int asNobody(F body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) _exit(99);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

TEST(HandOverPlace, OnlyAPrivateFolderOfOursHoldsTheSocket) {
    test::TempDir dir;
    const std::string ok = dir.File("ok");
    ASSERT_EQ(::mkdir(ok.c_str(), 0700), 0);
    {
        EnvVar runtime("XDG_RUNTIME_DIR", ok);
        const auto place = HandOverSocketPlace("/profile/a/");
        EXPECT_TRUE(place.Problem.empty()) << place.Problem;
        EXPECT_EQ(place.SocketPath.rfind(ok + "/penwick-", 0), 0u) << place.SocketPath;
        EXPECT_NE(place.SocketPath, HandOverSocketPlace("/profile/b/").SocketPath) << "profiles share a socket";
    }
    // The session's runtime folder may be a link to a private folder.
    ASSERT_EQ(::symlink(ok.c_str(), dir.File("link").c_str()), 0);
    {
        EnvVar runtime("XDG_RUNTIME_DIR", dir.File("link"));
        EXPECT_TRUE(HandOverSocketPlace("/profile/a/").Problem.empty()) << HandOverSocketPlace("/profile/a/").Problem;
    }
    const std::string open = dir.File("open");
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    {
        EnvVar runtime("XDG_RUNTIME_DIR", open);
        const auto place = HandOverSocketPlace("/profile/a/");
        EXPECT_TRUE(place.SocketPath.empty());
        EXPECT_NE(place.Problem.find("open to other users (mode 0755)"), std::string::npos) << place.Problem;
    }
    // Without a runtime folder: penwick-UID in the temporary folder, made private.
    {
        EnvVar runtime("XDG_RUNTIME_DIR", "");
        EnvVar tmp("TMPDIR", dir.Path());
        const auto place = HandOverSocketPlace("/profile/a/");
        const std::string folder = dir.File("penwick-" + std::to_string(geteuid()));
        EXPECT_TRUE(place.Problem.empty()) << place.Problem;
        EXPECT_EQ(place.SocketPath.rfind(folder + "/", 0), 0u) << place.SocketPath;
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // One that someone else prepared, open to all, is refused.
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        EXPECT_FALSE(HandOverSocketPlace("/profile/a/").Problem.empty());
        // So is a link put in its place, even to a private folder.
        ASSERT_EQ(::rmdir(folder.c_str()), 0);
        ASSERT_EQ(::symlink(ok.c_str(), folder.c_str()), 0);
        EXPECT_NE(HandOverSocketPlace("/profile/a/").Problem.find("is not a folder"), std::string::npos);
    }
}

TEST(HandOverPlace, AFolderOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    test::TempDir dir;
    const std::string theirs = dir.File("theirs");
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNoGroup), 0);
    EXPECT_NE(PrivateFolderProblem(theirs).find("belongs to user 65534"), std::string::npos) << PrivateFolderProblem(theirs);
    EnvVar runtime("XDG_RUNTIME_DIR", theirs);
    EXPECT_FALSE(HandOverSocketPlace("/p/").Problem.empty());
}

TEST(HandOverChannel, MessagesArriveInOrderAndAreAnsweredAtOnce) {
    test::TempProfile profile;
    const auto place = HandOverSocketPlace("/p/");
    ASSERT_TRUE(place.Problem.empty()) << place.Problem;
    std::atomic<int> got{0};
    std::string dir, block;
    THandOverListener listener;
    std::string error;
    ASSERT_TRUE(listener.Start(place.SocketPath,
                               [&](std::uint32_t kind, std::string data) {
                                   (kind == CopyDataCurrentDir ? dir : block) = data;
                                   ++got;
                               },
                               error))
        << error;
    struct stat st {};
    ASSERT_EQ(::stat(place.SocketPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is open to others";
    const std::string sent = BuildArgumentBlock({"penwick", "a.txt", "/x:3"});
    ASSERT_TRUE(SendHandOver(place.SocketPath, "/home/me", sent, 5000, error)) << error;
    for (int i = 0; i < 200 && got < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(dir, "/home/me");
    EXPECT_EQ(block, sent);
    listener.Stop();
    EXPECT_NE(::access(place.SocketPath.c_str(), F_OK), 0) << "the socket stays behind";
    EXPECT_FALSE(SendHandOver(place.SocketPath, "/", sent, 500, error));
}

// Both ends check the user at the other end; run as root, each case has the other side run as
// nobody, so the check has something to refuse.
TEST(HandOverChannel, NeitherEndTalksToAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the other end as another user";
    test::TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);  // both users reach the socket here
    const std::string block = BuildArgumentBlock({"penwick", "secret.txt"});

    // Our listener, their sender: refused before a byte is read.
    {
        const std::string path = dir.File("ours.sock");
        std::atomic<int> got{0};
        THandOverListener listener;
        std::string error;
        ASSERT_TRUE(listener.Start(path, [&](std::uint32_t, std::string) { ++got; }, error)) << error;
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        const int status = asNobody([&] {
            std::string e;
            return SendHandOver(path, "/", block, 2000, e) ? 0 : 1;
        });
        EXPECT_EQ(status, 1) << "the other user's hand-over was answered";
        // The sender refuses our listener on its own and may be gone before the listener thread
        // has accepted its connection: give the listener time to see and refuse it.
        for (int i = 0; i < 300 && listener.RefusedPeers() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(got.load(), 0);
        EXPECT_EQ(listener.RefusedPeers(), 1);
    }
    // Their listener (a socket put in place by another user), our sender: nothing is sent.
    {
        const std::string path = dir.File("theirs.sock");
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            if (setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) _exit(99);
            std::atomic<int> got{0};
            THandOverListener listener;
            std::string e;
            if (!listener.Start(path, [&](std::uint32_t, std::string) { ++got; }, e)) _exit(98);
            ::chmod(path.c_str(), 0666);
            [[maybe_unused]] auto n = write(ready[1], "r", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            _exit(got.load());  // the number of messages it received
        }
        char r = 0;
        ASSERT_EQ(read(ready[0], &r, 1), 1);
        std::string error;
        EXPECT_FALSE(SendHandOver(path, "/", block, 1000, error));
        EXPECT_NE(error.find("another user"), std::string::npos) << error;
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's listener received messages";
        close(ready[0]);
        close(ready[1]);
    }
}
