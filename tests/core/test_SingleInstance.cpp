// Two real editor processes on one profile: the second hands its file to the first and ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TempProfile.h"
#include "base/uPaths.h"
#include "config/uRegistryEx.h"

extern char** environ;

using namespace penwick;
using Clock = std::chrono::steady_clock;

namespace {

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

    kill(first, SIGTERM);  // closes the window the normal way
    EXPECT_EQ(waitFor(first, std::chrono::seconds(20)), 0);
    const std::string list = penwick::test::ReadAll(DefaultDataFolder() + "lastopen.lst");
    EXPECT_NE(list.find(file), std::string::npos) << list;
    EXPECT_NE(list.find(dir.File("new.txt")), std::string::npos) << list;
    EXPECT_NE(list.find(dir.File("second.txt")), std::string::npos) << list;
    EXPECT_FALSE(std::filesystem::exists(dir.File("handed"))) << "a name with a blank was split";
    EXPECT_TRUE(std::filesystem::exists(dir.File("new.txt")));
}

TEST(SingleInstance, WithOnlyOneOffEveryCopyRunsOnItsOwn) {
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
