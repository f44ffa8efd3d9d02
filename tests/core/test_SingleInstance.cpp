// Two real editor processes on one profile: the second hands its file to the first and ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <vector>

#include "TempProfile.h"
#include "base/uPaths.h"
#include "config/uRegistryEx.h"

extern char** environ;

using namespace penwick;
using Clock = std::chrono::steady_clock;

namespace {

// Every copy a test starts; a test that stops at a failed assertion would otherwise leave its copies
// running, holding the single-instance socket the next test's copies then hand their files to.
std::vector<pid_t>& spawned() {
    static std::vector<pid_t> pids;
    return pids;
}

// Kills and reaps, at the end of a test, the copies it started that are still running.
struct ReapSpawned {
    ~ReapSpawned() {
        for (pid_t pid : spawned())
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        spawned().clear();
    }
};

pid_t spawnEditor(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string exe = PENWICK_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    spawned().push_back(pid);
    return pid;
}

// Waits for the process to end; the exit status, or -1 when it is still running after `limit`.
int waitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

std::int32_t storedHwnd() {
    TRegistryEx reg(TRegistryStore::Open(RegistryFilePath(), nullptr));
    return reg.OpenKeyReadOnly(kMainKey) ? reg.ReadIntegerDef("hwnd", 0) : 0;
}

bool waitForWindow(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (storedHwnd() != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void setMainKeyBool(const char* name, bool value) {
    TRegistryEx reg(TRegistryStore::Open(RegistryFilePath(), nullptr));
    ASSERT_TRUE(reg.OpenKey(kMainKey, true));
    reg.WriteBool(name, value);
}

}  // namespace

TEST(SingleInstance, ASecondCopyHandsItsFileOverAndEnds) {
    ReapSpawned reap;
    penwick::test::TempDir dir;
    const std::string file = dir.File("handed over.txt");
    penwick::test::WriteAll(file, "hello\n");
    setMainKeyBool("OpenLastFile", true);  // the first copy lists its open files when it closes

    const pid_t first = spawnEditor({});
    ASSERT_GT(first, 0);
    ASSERT_TRUE(waitForWindow(std::chrono::seconds(20))) << "the first copy never showed its window";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const auto start = Clock::now();
    penwick::test::WriteAll(dir.File("second.txt"), "two\n");
    const pid_t second = spawnEditor({file, dir.File("second.txt")});  // each argument is a file of its own
    const int status = waitFor(second, std::chrono::seconds(10));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_EQ(status, 0);
    EXPECT_LT(took.count(), 1000) << "the second copy took " << took.count() << " ms";
    EXPECT_EQ(waitFor(first, std::chrono::milliseconds(300)), -1) << "the first copy must keep running";

    // A second copy for a file that does not exist creates it, like a start with that name.
    const pid_t third = spawnEditor({dir.File("new.txt")});
    EXPECT_EQ(waitFor(third, std::chrono::seconds(10)), 0);

    // A name that is not UTF-8 travels as its bytes and opens the very file.
    const std::string latin1 = dir.File("latin1-\xe9.txt");
    penwick::test::WriteAll(latin1, "latin\n");
    EXPECT_EQ(waitFor(spawnEditor({latin1}), std::chrono::seconds(10)), 0);

    kill(first, SIGTERM);  // closes the window the normal way
    EXPECT_EQ(waitFor(first, std::chrono::seconds(20)), 0);
    const std::string list = penwick::test::ReadAll(DefaultDataFolder() + "lastopen.lst");
    EXPECT_NE(list.find(latin1 + "\n"), std::string::npos) << list;
    EXPECT_EQ(list.find("latin1-\xef\xbf\xbd"), std::string::npos) << "a mangled name was opened";
    EXPECT_NE(list.find(file), std::string::npos) << list;
    EXPECT_NE(list.find(dir.File("new.txt")), std::string::npos) << list;
    EXPECT_NE(list.find(dir.File("second.txt")), std::string::npos) << list;
    EXPECT_FALSE(std::filesystem::exists(dir.File("handed"))) << "a name with a blank was split";
    EXPECT_TRUE(std::filesystem::exists(dir.File("new.txt")));
}

TEST(SingleInstance, WithOnlyOneOffEveryCopyRunsOnItsOwn) {
    ReapSpawned reap;
    setMainKeyBool("OnlyOne", false);
    const pid_t first = spawnEditor({});
    ASSERT_TRUE(waitForWindow(std::chrono::seconds(20)));
    const pid_t second = spawnEditor({});
    EXPECT_EQ(waitFor(second, std::chrono::milliseconds(1500)), -1) << "the second copy ended";
    EXPECT_EQ(waitFor(first, std::chrono::milliseconds(10)), -1);
    kill(first, SIGTERM);
    kill(second, SIGTERM);
    EXPECT_EQ(waitFor(first, std::chrono::seconds(20)), 0);
    EXPECT_EQ(waitFor(second, std::chrono::seconds(20)), 0);
}

namespace {

// Waits until the file holds `text`.
bool waitForText(const std::string& file, const std::string& text, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (penwick::test::ReadAll(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

// The running copy is busy reading a large file; a hand-over meanwhile is answered at once and its
// file opens once the copy is free.
TEST(SingleInstance, ABusyCopyStillTakesHandOvers) {
    ReapSpawned reap;
    penwick::test::TempProfile profile;  // a fresh profile, whatever ran before in this process
    penwick::test::TempDir dir;
    setMainKeyBool("OpenLastFile", true);
    const std::string big = dir.File("big.txt");
    {
        std::string line(99, 'x');
        line += '\n';
        std::string chunk;
        for (int i = 0; i < 10000; ++i) chunk += line;  // 1 MB
        std::ofstream out(big, std::ios::binary);
        for (int i = 0; i < 150; ++i) out << chunk;
    }
    penwick::test::WriteAll(dir.File("small.txt"), "small\n");

    const pid_t first = spawnEditor({});
    ASSERT_TRUE(waitForWindow(std::chrono::seconds(20)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const pid_t second = spawnEditor({big});
    EXPECT_EQ(waitFor(second, std::chrono::seconds(10)), 0);
    const auto start = Clock::now();
    const pid_t third = spawnEditor({dir.File("small.txt")});
    const int status = waitFor(third, std::chrono::seconds(30));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_EQ(status, 0);
    EXPECT_LT(took, 2000) << "the hand-over waited for the busy copy";

    kill(first, SIGTERM);
    EXPECT_EQ(waitFor(first, std::chrono::seconds(60)), 0);
    const std::string list = penwick::test::ReadAll(DefaultDataFolder() + "lastopen.lst");
    EXPECT_NE(list.find(dir.File("small.txt")), std::string::npos) << list;
    EXPECT_NE(list.find(big), std::string::npos) << list;
}

// Copies started together on a fresh profile: one runs, every other hands its file to it, none is
// lost (the winner may not listen yet when the others look for it).
TEST(SingleInstance, CopiesStartedTogetherLoseNoFile) {
    ReapSpawned reap;
    penwick::test::TempProfile profile;  // a fresh profile, whatever ran before in this process
    penwick::test::TempDir dir;
    setMainKeyBool("OpenLastFile", true);
    std::vector<std::string> files;
    std::vector<pid_t> pids;
    for (int i = 0; i < 4; ++i) {
        files.push_back(dir.File("f" + std::to_string(i) + ".txt"));
        penwick::test::WriteAll(files.back(), "text\n");
    }
    for (const auto& f : files) pids.push_back(spawnEditor({f}));
    // All but one end with status 0.
    pid_t runner = -1;
    const auto end = Clock::now() + std::chrono::seconds(30);
    std::vector<bool> done(pids.size(), false);
    int ended = 0;
    while (Clock::now() < end && ended < static_cast<int>(pids.size()) - 1) {
        for (size_t i = 0; i < pids.size(); ++i) {
            if (done[i]) continue;
            const int s = waitFor(pids[i], std::chrono::milliseconds(1));
            if (s >= 0) {
                EXPECT_EQ(s, 0) << "copy " << i;
                done[i] = true;
                ++ended;
            }
        }
    }
    ASSERT_EQ(ended, static_cast<int>(pids.size()) - 1);
    for (size_t i = 0; i < pids.size(); ++i)
        if (!done[i]) runner = pids[i];
    ASSERT_GT(runner, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(runner, SIGTERM);
    EXPECT_EQ(waitFor(runner, std::chrono::seconds(20)), 0);
    const std::string list = penwick::test::ReadAll(DefaultDataFolder() + "lastopen.lst");
    for (const auto& f : files) EXPECT_NE(list.find(f), std::string::npos) << f << " was dropped:\n" << list;
}

// As an ordinary user (CI runs as root, for whom the owner check would pass trivially): a runtime
// folder of another user turns single instance off with a message; a private one of our own works.
TEST(SingleInstance, AsAnOrdinaryUserTheSocketFolderIsChecked) {
    ReapSpawned reap;
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as nobody";
    penwick::test::TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    auto folderFor = [&](const std::string& name, uid_t owner, mode_t mode) {
        const std::string f = dir.File(name);
        std::filesystem::create_directories(f);
        EXPECT_EQ(::chown(f.c_str(), owner, owner), 0);
        EXPECT_EQ(::chmod(f.c_str(), mode), 0);
        return f;
    };
    const std::string config = folderFor("config", 65534, 0700), data = folderFor("data", 65534, 0700);
    const std::string files = folderFor("files", 65534, 0700);
    auto spawnAsNobody = [&](const std::string& runtime, const std::vector<std::string>& args, const std::string& err) {
        std::vector<std::string> argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                         "/usr/bin/env", "XDG_CONFIG_HOME=" + config, "XDG_DATA_HOME=" + data,
                                         "XDG_RUNTIME_DIR=" + runtime, "QT_QPA_PLATFORM=offscreen", "/bin/sh", "-c",
                                         "exec \"$0\" \"$@\" 2>" + err, PENWICK_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0) return pid_t(-1);
        spawned().push_back(pid);
        return pid;
    };

    // Someone else's folder: the program runs on its own and says why.
    const std::string foreign = folderFor("foreign", 0, 0700);
    const pid_t lone = spawnAsNobody(foreign, {}, (files + "/lone.err"));
    EXPECT_TRUE(waitForText((files + "/lone.err"), "single instance is off for this run", std::chrono::seconds(20)))
        << penwick::test::ReadAll((files + "/lone.err"));
    EXPECT_NE(penwick::test::ReadAll((files + "/lone.err")).find("belongs to user 0"), std::string::npos);
    EXPECT_EQ(waitFor(lone, std::chrono::milliseconds(500)), -1) << "it ended instead of running on its own";
    kill(lone, SIGTERM);
    EXPECT_NE(waitFor(lone, std::chrono::seconds(20)), -1);

    // Our own private folder: the second copy hands over to the first.
    const std::string own = folderFor("runtime", 65534, 0700);
    const pid_t first = spawnAsNobody(own, {}, (files + "/first.err"));
    bool listening = false;
    for (int i = 0; i < 400 && !listening; ++i) {
        for (const auto& e : std::filesystem::directory_iterator(own))
            if (e.is_socket()) listening = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(listening) << penwick::test::ReadAll((files + "/first.err"));
    const pid_t second = spawnAsNobody(own, {files + "/handed.txt"}, (files + "/second.err"));
    EXPECT_EQ(waitFor(second, std::chrono::seconds(20)), 0) << penwick::test::ReadAll((files + "/second.err"));
    // The file the first copy created for the hand-over belongs to nobody.
    bool created = false;
    for (int i = 0; i < 100 && !created; ++i) {
        created = std::filesystem::exists(files + "/handed.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(created);
    kill(first, SIGTERM);
    EXPECT_EQ(waitFor(first, std::chrono::seconds(20)), 0);
}

// A running copy that never listens (it holds the lock but its socket is gone): a second copy
// keeps trying for a while, then says it could not deliver and ends with status 1, not 0.
TEST(SingleInstance, ACopyThatCannotDeliverSaysSoAndFails) {
    ReapSpawned reap;
    penwick::test::TempProfile profile;
    penwick::test::TempDir dir;
    EnsureFolder(ConfigFolder());
    const int lock = ::open((ConfigFolder() + "VRPENWICK.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const std::string cmd = "QT_QPA_PLATFORM=offscreen timeout 60 " + std::string(PENWICK_EXE) + " " + dir.File("lost.txt") +
                            " 2>" + dir.File("err");
    const int status = std::system(cmd.c_str());
    ::close(lock);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(penwick::test::ReadAll(dir.File("err")).find("did not take the arguments"), std::string::npos)
        << penwick::test::ReadAll(dir.File("err"));
}
