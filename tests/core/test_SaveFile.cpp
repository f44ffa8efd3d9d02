// The one save routine against every kind of target: what it replaces, what it writes in place,
// what it refuses, and what it leaves behind.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "TempProfile.h"
#include "base/uFileIO.h"

using namespace penwick;

namespace {

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Names in the folder other than those given (temporary files left behind, say).
std::vector<std::string> extraEntries(const std::string& dir, std::initializer_list<std::string> known) {
    std::vector<std::string> extra;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) extra.push_back(name);
    }
    return extra;
}

std::string tempNameFor(const std::string& dir, const std::string& base, const char* digits) {
    return dir + "/." + base + "." + digits + ".pwtmp";
}

}  // namespace

TEST(SaveFile, RegularFileKeepsModeAndGroupAndLeavesNoTemporary) {
    test::TempDir dir;
    const std::string f = dir.File("data.txt");
    test::WriteAll(f, "old");
    ::chmod(f.c_str(), 0640);
    if (::geteuid() == 0) ASSERT_EQ(::chown(f.c_str(), 0, 65534), 0);
    const ino_t before = statOf(f).st_ino;
    EXPECT_EQ(SaveFileAtomically(f, "new"), TSaveWay::Replaced);
    EXPECT_EQ(test::ReadAll(f), "new");
    const struct stat st = statOf(f);
    EXPECT_NE(st.st_ino, before);  // a new file took its name: readers saw old or new, never a mix
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (::geteuid() == 0) EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_TRUE(extraEntries(dir.Path(), {"data.txt"}).empty());
}

TEST(SaveFile, NewFileGetsModeFromUmask) {
    test::TempDir dir;
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        const mode_t was = ::umask(mask);
        const std::string f = dir.File("new" + std::to_string(mask));
        SaveFileAtomically(f, "x");
        ::umask(was);
        EXPECT_EQ(statOf(f).st_mode & 07777, 0666u & ~mask) << "umask " << std::oct << mask;
    }
}

TEST(SaveFile, SymbolicLinkStaysALink) {
    test::TempDir dir;
    test::WriteAll(dir.File("real.txt"), "old");
    ASSERT_EQ(::symlink("real.txt", dir.File("link.txt").c_str()), 0);
    SaveFileAtomically(dir.File("link.txt"), "via link");
    EXPECT_TRUE(S_ISLNK(statOf(dir.File("link.txt")).st_mode));
    EXPECT_EQ(test::ReadAll(dir.File("real.txt")), "via link");
    // A dangling link is written through to the name it points at.
    ASSERT_EQ(::symlink("later.txt", dir.File("dangling").c_str()), 0);
    SaveFileAtomically(dir.File("dangling"), "made");
    EXPECT_TRUE(S_ISLNK(statOf(dir.File("dangling")).st_mode));
    EXPECT_EQ(test::ReadAll(dir.File("later.txt")), "made");
}

TEST(SaveFile, HardLinkIsWrittenInPlaceAndStaysShared) {
    test::TempProfile profile;
    test::TempDir dir;
    const std::string a = dir.File("a.txt"), b = dir.File("b.txt");
    test::WriteAll(a, "old text that is longer");
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    const ino_t before = statOf(a).st_ino;
    EXPECT_EQ(SaveFileAtomically(a, "new"), TSaveWay::InPlace);
    EXPECT_EQ(statOf(a).st_ino, before);
    EXPECT_EQ(statOf(a).st_nlink, 2u);
    EXPECT_EQ(test::ReadAll(b), "new");  // shorter than before: truncated to the new size
    EXPECT_TRUE(CopyAsideOf(a).empty());  // the copy aside went once the new bytes were safe
    EXPECT_TRUE(extraEntries(dir.Path(), {"a.txt", "b.txt"}).empty());
}

TEST(SaveFile, FailedInPlaceWriteRestoresTheOldBytes) {
    test::TempProfile profile;
    test::TempDir dir;
    const std::string a = dir.File("a.txt");
    test::WriteAll(a, "the old content");
    ASSERT_EQ(::link(a.c_str(), dir.File("b.txt").c_str()), 0);
    // A file size limit stands in for a full disk: the write stops part-way.
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit was {};
    ::getrlimit(RLIMIT_FSIZE, &was);
    struct rlimit small = was;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        SaveFileAtomically(a, std::string(10000, 'n'));
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Code(), EFBIG);
    }
    ::setrlimit(RLIMIT_FSIZE, &was);
    ::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(test::ReadAll(a), "the old content");
    EXPECT_EQ(test::ReadAll(dir.File("b.txt")), "the old content");
    EXPECT_TRUE(CopyAsideOf(a).empty());
}

TEST(SaveFile, CopyAsideOfADeadSaveIsKeptUntilRestoredOrDiscarded) {
    test::TempProfile profile;
    test::TempDir dir;
    const std::string a = dir.File("a.txt");
    test::WriteAll(a, "good bytes");
    ASSERT_EQ(::link(a.c_str(), dir.File("b.txt").c_str()), 0);
    // A copy that dies in the middle of the write: the size limit's signal ends it there.
    const pid_t child = ::fork();
    if (child == 0) {
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            SaveFileAtomically(a, std::string(10000, 'n'));
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was meant to die part-way";
    EXPECT_NE(test::ReadAll(a), "good bytes");
    const std::string copy = CopyAsideOf(a);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(test::ReadAll(copy), "good bytes");

    // Another save of that file neither overwrites nor drops the only good bytes.
    EXPECT_THROW(SaveFileAtomically(a, "later"), EFileError);
    EXPECT_EQ(test::ReadAll(copy), "good bytes");

    RestoreCopyAside(a);
    EXPECT_EQ(test::ReadAll(a), "good bytes");
    EXPECT_EQ(test::ReadAll(dir.File("b.txt")), "good bytes");  // restored in place: links intact
    EXPECT_TRUE(CopyAsideOf(a).empty());
    SaveFileAtomically(a, "later");
    EXPECT_EQ(test::ReadAll(dir.File("b.txt")), "later");
}

TEST(SaveFile, FifoAndCharacterDeviceAreWrittenInPlace) {
    test::TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = test::ReadAll(fifo); });
    EXPECT_EQ(SaveFileAtomically(fifo, "through the pipe"), TSaveWay::InPlace);
    reader.join();
    EXPECT_EQ(got, "through the pipe");
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
    EXPECT_TRUE(extraEntries(dir.Path(), {"pipe"}).empty());

    if (::geteuid() != 0) GTEST_SKIP() << "a private device node needs root";
    // A clone of the null device in our own folder (never /dev itself).
    const std::string dev = dir.File("null");
    ASSERT_EQ(::mknod(dev.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    EXPECT_EQ(SaveFileAtomically(dev, "discarded"), TSaveWay::InPlace);
    EXPECT_TRUE(S_ISCHR(statOf(dev).st_mode));
    EXPECT_EQ(statOf(dev).st_rdev, ::makedev(1, 3));
    // A block device is refused before it is opened (0:0 names no device at all).
    const std::string blk = dir.File("blk");
    ASSERT_EQ(::mknod(blk.c_str(), S_IFBLK | 0600, ::makedev(0, 0)), 0);
    EXPECT_THROW(SaveFileAtomically(blk, "x"), EFileError);
    EXPECT_TRUE(S_ISBLK(statOf(blk).st_mode));
    EXPECT_TRUE(extraEntries(dir.Path(), {"pipe", "null", "blk"}).empty());
}

TEST(SaveFile, PipeWithoutReaderFailsInsteadOfHanging) {
    test::TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        SaveFileAtomically(fifo, "nobody listens");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Code(), ENXIO);
    }
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
}

TEST(SaveFile, LongNamesStayWithinTheNameLimit) {
    test::TempDir dir;
    // 255 bytes is the most a name may have; the temporary name must not need more. Two names that
    // share their first 240 bytes, and one of two-byte characters cut anywhere.
    std::string utf8;
    while (utf8.size() + 2 <= 253) utf8 += "\xC3\xA9";
    for (const std::string& base : {std::string(242, 'a'), std::string(255, 'a'), std::string(240, 'a') + std::string(15, 'b'), utf8}) {
        const std::string f = dir.File(base);
        SaveFileAtomically(f, "one");
        SaveFileAtomically(f, "two");
        EXPECT_EQ(test::ReadAll(f), "two") << base.size();
    }
    EXPECT_EQ(extraEntries(dir.Path(), {std::string(242, 'a'), std::string(255, 'a'), std::string(240, 'a') + std::string(15, 'b'), utf8})
                  .size(),
              0u);
}

TEST(SaveFile, StaleTemporaryFilesOfOursAreRemovedOthersKept) {
    test::TempDir dir;
    const std::string f = dir.File("report.txt");
    test::WriteAll(f, "old");
    const std::string stale = tempNameFor(dir.Path(), "report.txt", "0123abcd");
    const std::string held = tempNameFor(dir.Path(), "report.txt", "89abcdef");
    const std::string otherFile = tempNameFor(dir.Path(), "other.txt", "00000000");
    const std::string unrelated = dir.File(".report.txt.notours.pwtmp");
    for (const auto& p : {stale, held, otherFile, unrelated}) test::WriteAll(p, std::string(1000, 't'));
    // A save in progress elsewhere holds its temporary file locked.
    const int lockFd = ::open(held.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
    SaveFileAtomically(f, "new");
    EXPECT_EQ(test::ReadAll(f), "new");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(held));
    EXPECT_TRUE(std::filesystem::exists(otherFile));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
    ::close(lockFd);
    if (::geteuid() == 0) {
        // Another user's file of that name is not ours to remove.
        ASSERT_EQ(::chown(held.c_str(), 65534, 65534), 0);
        SaveFileAtomically(f, "newer");
        EXPECT_TRUE(std::filesystem::exists(held));
    }
}

TEST(SaveFile, ReadOnlyFileNeedsConsent) {
    test::TempDir dir;
    const std::string f = dir.File("ro.txt");
    test::WriteAll(f, "old");
    ::chmod(f.c_str(), 0444);
    TSaveOptions consent;
    consent.OverwriteReadOnly = true;
    SaveFileAtomically(f, "new", consent);
    EXPECT_EQ(test::ReadAll(f), "new");
    EXPECT_EQ(statOf(f).st_mode & 07777, 0444u);  // still read-only
    // Folders and missing folders are errors that say so.
    EXPECT_THROW(SaveFileAtomically(dir.Path(), "x"), EFileError);
    EXPECT_THROW(SaveFileAtomically(dir.File("no/such/file"), "x"), EFileError);
}

// The cases that depend on who is saving run the real program as an unprivileged user: as root
// every one of them would pass without checking anything.
class SaveAsNobody : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch to nobody";
        if (::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "setpriv is missing";
        ::chmod(dir_.Path().c_str(), 0755);
        home_ = mkdir("home", 65534, 0700);
    }

    std::string mkdir(const std::string& name, uid_t uid, mode_t mode) {
        const std::string p = dir_.File(name);
        std::filesystem::create_directories(p);
        EXPECT_EQ(::chown(p.c_str(), uid, uid == 0 ? 0 : 65534), 0);
        ::chmod(p.c_str(), mode);
        return p;
    }

    std::string file(const std::string& path, const std::string& bytes, uid_t uid, mode_t mode) {
        test::WriteAll(path, bytes);
        EXPECT_EQ(::chown(path.c_str(), uid, uid == 0 ? 0 : 65534), 0);
        ::chmod(path.c_str(), mode);
        return path;
    }

    // Exports the settings to `target` as nobody; the exit status.
    int exportAsNobody(const std::string& target, const char* umask = "022") {
        const std::string cmd = "cd / && umask " + std::string(umask) +
                                " && setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH=/usr/bin:/bin HOME=" + home_ +
                                " XDG_CONFIG_HOME=" + home_ + "/c XDG_DATA_HOME=" + home_ + "/d XDG_STATE_HOME=" + home_ +
                                "/s XDG_CACHE_HOME=" + home_ + "/k " + PENWICK_EXE + " --export-settings '" + target + "' >" +
                                dir_.File("out") + " 2>" + dir_.File("err");
        const int status = ::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string err() const { return test::ReadAll(dir_.File("err")); }

    test::TempDir dir_;
    std::string home_;
};

TEST_F(SaveAsNobody, RootOwnedFileInOwnFolderIsNotReplaced) {
    const std::string mine = mkdir("mine", 65534, 0755);
    const std::string f = file(mine + "/root.reg", "root's", 0, 0644);
    EXPECT_EQ(exportAsNobody(f), 1);
    EXPECT_NE(err().find("Permission denied"), std::string::npos) << err();
    EXPECT_EQ(test::ReadAll(f), "root's");
    EXPECT_EQ(statOf(f).st_uid, 0u);
    EXPECT_TRUE(extraEntries(mine, {"root.reg"}).empty());
}

TEST_F(SaveAsNobody, WritableFileOfAnotherOwnerIsWrittenInPlace) {
    const std::string mine = mkdir("mine", 65534, 0755);
    const std::string f = file(mine + "/shared.reg", "old", 0, 0666);
    const ino_t before = statOf(f).st_ino;
    EXPECT_EQ(exportAsNobody(f), 0) << err();
    EXPECT_EQ(statOf(f).st_ino, before);
    EXPECT_EQ(statOf(f).st_uid, 0u);  // still root's, with root's mode
    EXPECT_EQ(statOf(f).st_mode & 07777, 0666u);
    EXPECT_EQ(test::ReadAll(f).substr(0, 2), "\xFF\xFE");
    EXPECT_TRUE(extraEntries(mine, {"shared.reg"}).empty());
}

TEST_F(SaveAsNobody, OwnFileInFolderThatCannotBeWrittenIsWrittenInPlace) {
    const std::string locked = mkdir("locked", 0, 0755);
    const std::string f = file(locked + "/own.reg", "old", 65534, 0644);
    const ino_t before = statOf(f).st_ino;
    EXPECT_EQ(exportAsNobody(f), 0) << err();
    EXPECT_EQ(statOf(f).st_ino, before);
    EXPECT_EQ(test::ReadAll(f).substr(0, 2), "\xFF\xFE");
    // No copy aside is left once the write is done.
    EXPECT_FALSE(std::filesystem::exists(home_ + "/s/vantrell/penwick3/aside") &&
                 !std::filesystem::is_empty(home_ + "/s/vantrell/penwick3/aside"));
}

TEST_F(SaveAsNobody, NewFileTakesTheUmask) {
    const std::string mine = mkdir("mine", 65534, 0755);
    EXPECT_EQ(exportAsNobody(mine + "/new.reg", "027"), 0) << err();
    EXPECT_EQ(statOf(mine + "/new.reg").st_mode & 07777, 0640u);
    EXPECT_EQ(statOf(mine + "/new.reg").st_uid, 65534u);
}

TEST(SaveFile, ExportSettingsToStdoutAndToAPipe) {
    test::TempDir dir;
    const std::string env = "XDG_CONFIG_HOME=" + dir.File("c") + " XDG_DATA_HOME=" + dir.File("d") + " XDG_STATE_HOME=" +
                            dir.File("s") + " XDG_CACHE_HOME=" + dir.File("k") + " ";
    // Through a pipe to another program: the .reg text and nothing else arrives.
    ASSERT_EQ(::system((env + PENWICK_EXE + " --export-settings /dev/stdout | cat >" + dir.File("piped")).c_str()), 0);
    const std::string piped = test::ReadAll(dir.File("piped"));
    ASSERT_GE(piped.size(), 4u);
    EXPECT_EQ(piped.substr(0, 2), "\xFF\xFE");
    // UTF-16 to the end: no report line mixed into the data.
    EXPECT_EQ(piped.size() % 2, 0u);
    EXPECT_EQ(piped.substr(piped.size() - 2), std::string("\n\0", 2));
    // Redirected to a file, appended as a shell redirection would.
    ASSERT_EQ(::system((env + PENWICK_EXE + " --export-settings /dev/stdout >" + dir.File("redirected")).c_str()), 0);
    EXPECT_EQ(test::ReadAll(dir.File("redirected")), piped);

    // A named pipe stays a pipe; its reader gets the same bytes.
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::system(("cat " + fifo + " >" + dir.File("fromfifo") + " & " + env + PENWICK_EXE + " --export-settings " + fifo +
                        " >/dev/null; wait")
                           .c_str()),
              0);
    EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
    EXPECT_EQ(test::ReadAll(dir.File("fromfifo")), piped);
}
