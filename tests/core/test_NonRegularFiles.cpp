// A FIFO, a device or a folder is never read as a file: every reader refuses it at once with a
// reason, where a plain open() would wait for a writer or read a device without end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "TempProfile.h"
#include "base/uCRC32.h"
#include "base/uUtils.h"
#include "config/uRegistryFile.h"
#include "documents/uFileKind.h"

using namespace penwick;

namespace {

// Ends the whole test program if a read blocks, so a hang shows as a failure, not a stall.
struct Watchdog {
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
};

struct Entry {
    std::string Path;
    const char* Kind;
};

// A FIFO and a folder always; a private clone of the zero device when we may create one (root).
std::vector<Entry> nonRegularEntries(const test::TempDir& dir) {
    std::vector<Entry> entries;
    const std::string fifo = dir.File("pipe");
    if (::mkfifo(fifo.c_str(), 0600) == 0) entries.push_back({fifo, "FIFO"});
    ::mkdir(dir.File("folder").c_str(), 0700);
    entries.push_back({dir.File("folder"), "folder"});
    const std::string zero = dir.File("zero");
    if (::mknod(zero.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0) entries.push_back({zero, "device"});
    return entries;
}

}  // namespace

TEST(NonRegularFiles, EveryReaderRefusesThemAtOnceWithTheReason) {
    test::TempDir dir;
    const auto entries = nonRegularEntries(dir);
    ASSERT_GE(entries.size(), 2u);
    Watchdog watchdog(30);
    for (const auto& e : entries) {
        try {
            ReadWholeFile(e.Path);
            ADD_FAILURE() << e.Path << " was read";
        } catch (const EFileError& err) {
            EXPECT_NE(err.Reason().find(e.Kind), std::string::npos) << err.Reason();
            EXPECT_NE(std::string(err.what()).find(e.Path), std::string::npos) << err.what();
        }
        EXPECT_THROW(ReadFilePrefix(e.Path, 100), EFileError) << e.Path;
        EXPECT_THROW(FileCrcOf(e.Path), EFileError) << e.Path;
        EXPECT_THROW(InspectFile(e.Path), EFileError) << e.Path;
        EXPECT_FALSE(LooksBinary(e.Path)) << e.Path;
        EXPECT_THROW(ImportRegistryFile(e.Path, TRegistryStore::InMemory()), ERegistryException) << e.Path;
        EXPECT_FALSE(NotRegularFileReason(e.Path).empty()) << e.Path;
    }
    // A link to a regular file is a regular file.
    test::WriteAll(dir.File("real.txt"), "text\n");
    ASSERT_EQ(::symlink(dir.File("real.txt").c_str(), dir.File("link.txt").c_str()), 0);
    EXPECT_EQ(ReadWholeFile(dir.File("link.txt")), "text\n");
    EXPECT_TRUE(NotRegularFileReason(dir.File("link.txt")).empty());
    EXPECT_TRUE(NotRegularFileReason(dir.File("absent")).empty());
}

// The real program, bounded by `timeout`: a FIFO among the files of --info gets one error line and
// the others are still described.
TEST(NonRegularFiles, InfoReportsAFifoAndGoesOn) {
    test::TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test::WriteAll(dir.File("a.txt"), "hello\n");
    const std::string cmd = "timeout 20 " + std::string(PENWICK_EXE) + " --info " + fifo + " " + dir.File("a.txt") +
                            " " + dir.Path() + " >" + dir.File("out") + " 2>" + dir.File("err");
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "124 means the program hung on the FIFO";
    const std::string out = test::ReadAll(dir.File("out"));
    const std::string err = test::ReadAll(dir.File("err"));
    EXPECT_NE(out.find("path=" + dir.File("a.txt")), std::string::npos) << out;
    EXPECT_EQ(out.find("pipe"), std::string::npos) << out;
    EXPECT_NE(err.find(fifo + ": it is a FIFO, not a regular file\n"), std::string::npos) << err;
    EXPECT_NE(err.find(dir.Path() + ": it is a folder, not a regular file\n"), std::string::npos) << err;
}
