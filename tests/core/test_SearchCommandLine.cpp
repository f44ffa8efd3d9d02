/*
 * Runs the program's --search mode as a child process through the shell and checks its standard
 * output, standard error and exit status. shell sends both streams to files in a scratch folder
 * and reads them back. search writes the job file and caps the run at 60 seconds, and dirsJob
 * builds a job whose [dirs] list holds one folder. The tests compare matches with grep on a
 * fixture tree, and check exit statuses 0, 1 and 2 and replacement with backups. As root switched
 * to nobody, they also check how unreadable folders and files and failed backups are reported.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "TempProfile.h"

using penwick::test::ReadAll;
using penwick::test::TempDir;
using penwick::test::WriteAll;

namespace {

struct Ran {
    // Stays -1 when the child did not exit normally, for example when it was ended by a signal.
    int Status = -1;
    std::string Out, Err;
};

Ran shell(const std::string& command, const TempDir& scratch) {
    // Each call overwrites the same out and err files, so results are copied into the Ran before
    // the next call reuses them.
    const std::string cmd = command + " >" + scratch.File("out") + " 2>" + scratch.File("err");
    const int status = ::system(cmd.c_str());
    Ran r;
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Out = ReadAll(scratch.File("out"));
    r.Err = ReadAll(scratch.File("err"));
    return r;
}

Ran search(const std::string& job, const TempDir& scratch) {
    WriteAll(scratch.File("job.ini"), job);
    // timeout ends a run that hangs, for example one blocked opening a FIFO; timeout then exits
    // 124, so the status check fails instead of the test hanging.
    return shell("timeout 60 " + std::string(PENWICK_EXE) + " --search " + scratch.File("job.ini"), scratch);
}

// Example: dirsJob("findtext=x\n", "/t") gives
// "[main]\nfindtext=x\n[files]\ncount=0\n[dirs]\ncount=2\n2=/t\n". The one folder sits under key 2
// with count=2, and main must end in a newline to keep "[files]" on its own line.
std::string dirsJob(const std::string& main, const std::string& dir) {
    return "[main]\n" + main + "[files]\ncount=0\n[dirs]\ncount=2\n2=" + dir + "\n";
}

// (path, line) -> occurrences
using Tally = std::map<std::pair<std::string, long>, int>;

}  // namespace

TEST(SearchCommandLine, FindsWhatGrepFindsOnAFixtureTree) {
    TempDir tree, scratch;
    const std::string d = tree.Path();
    std::filesystem::create_directories(d + "/src/deep/er");
    std::filesystem::create_directories(d + "/docs");
    WriteAll(d + "/src/main.c", "int needle = 1;\nneedle(needle);\n\n/* no */\nreturn needle;\n");
    // CRLF breaks, an upper-case NEEDLE that matchcase=1 must skip, and two touching matches on
    // one line.
    WriteAll(d + "/src/deep/er/x.h", "#define NEEDLE needle\r\nneedleneedle\r\n");
    WriteAll(d + "/docs/readme.txt", "A needle in a haystack.\nnothing here\nlast needle");
    WriteAll(d + "/docs/none.txt", "nothing at all\n");
    WriteAll(d + "/top.txt", std::string(5000, 'x') + "needle\n");
    ASSERT_EQ(::mkfifo((d + "/docs/pipe").c_str(), 0600), 0);  // never opened, so never waited on
    // -o prints one line per occurrence and -n adds its line number, so each grep line reads
    // "path:line:needle". -I skips binary files like skipbinary=1, and -F takes the text
    // literally.
    const Ran grep = shell("grep -rnoIF needle " + d, scratch);
    ASSERT_EQ(grep.Status, 0) << grep.Err;
    Tally expected;
    std::istringstream g(grep.Out);
    for (std::string line; std::getline(g, line);) {
        // The split is at the first two colons, so paths are taken to hold no colon.
        const auto a = line.find(':'), b = line.find(':', a + 1);
        ++expected[{line.substr(0, a), std::stol(line.substr(a + 1, b - a - 1))}];
    }
    const Ran ours = search(dirsJob("findtext=needle\nmatchcase=1\nrecurse=1\nskipbinary=1\n", d), scratch);
    ASSERT_EQ(ours.Status, 0) << ours.Err;
    Tally got;
    std::istringstream o(ours.Out);
    for (std::string line; std::getline(o, line);) {
        // Blank lines separate one file's results from the next.
        if (line.empty()) continue;
        const auto open = line.rfind(" [");
        ASSERT_NE(open, std::string::npos) << line;
        // Result lines read "path [line, column] ..."; stol reads the line number and stops at the
        // comma.
        ++got[{line.substr(0, open), std::stol(line.substr(open + 2))}];
    }
    EXPECT_EQ(got, expected);
    // Worked count: main.c 1+2+1, x.h 1+2, readme.txt 1+1 and top.txt 1 make 10 in 4 files. The 5
    // searched files are every regular file, none.txt included; the FIFO is not counted.
    EXPECT_NE(ours.Err.find("Find Text is \"needle\".\nFound 10 total matches in 4 file(s).\nReady, searched 5 files in"),
              std::string::npos)
        << ours.Err;
}

TEST(SearchCommandLine, ExitStatusesAndUntrimmedTexts) {
    TempDir tree, scratch;
    WriteAll(tree.File("a.txt"), "foo\nfoo bar\n");
    // A text keeps its trailing blank: only the second line has "foo ".
    const Ran blank = search(dirsJob("findtext=foo \n", tree.Path()), scratch);
    EXPECT_EQ(blank.Status, 0);
    EXPECT_EQ(blank.Out, tree.File("a.txt") + " [2, 1] \"\"\n\n");
    const Ran none = search(dirsJob("findtext=absent\n", tree.Path()), scratch);
    // Status 1 means nothing was found, with empty output.
    EXPECT_EQ(none.Status, 1);
    EXPECT_EQ(none.Out, "");
    EXPECT_NE(none.Err.find("Found 0 total matches in 0 file(s)."), std::string::npos);
    const Ran listed = search(dirsJob("findtext=\n", tree.Path()), scratch);
    EXPECT_EQ(listed.Status, 0);
    // An empty find text lists each file once at [1, 1], with no blank line after it.
    EXPECT_EQ(listed.Out, tree.File("a.txt") + " [1, 1] \"\"\n");
    const Ran badMask = search(dirsJob("findtext=foo\nfilefilter=[z-a]\n", tree.Path()), scratch);
    EXPECT_EQ(badMask.Status, 2);
    EXPECT_EQ(badMask.Err, "penwick: '[z-a]' is an invalid mask at (5)\n");
    const Ran badExpression = search(dirsJob("findtext=(\nregexp=1\n", tree.Path()), scratch);
    EXPECT_EQ(badExpression.Status, 2);
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(badExpression.Err.rfind("penwick: Regular Expression Error: ", 0), 0u) << badExpression.Err;
    // This run has no timeout: a missing job file has to fail at once with status 2 and name the
    // path.
    const Ran noJob = shell(std::string(PENWICK_EXE) + " --search " + tree.File("missing.ini"), scratch);
    EXPECT_EQ(noJob.Status, 2);
    EXPECT_NE(noJob.Err.find("missing.ini"), std::string::npos);
    // Job lines may end in CR LF: the CR is not part of the value.
    const Ran crlf = search("[main]\r\nfindtext=bar\r\n[dirs]\r\ncount=2\r\n2=" + tree.Path() + "\r\n", scratch);
    EXPECT_EQ(crlf.Status, 0) << crlf.Err;
    // "bar" starts at column 5 of "foo bar"; this job has no [files] section at all.
    EXPECT_EQ(crlf.Out, tree.File("a.txt") + " [2, 5] \"\"\n\n");
}

TEST(SearchCommandLine, ReplacesThroughTheCommandLine) {
    TempDir tree, scratch;
    WriteAll(tree.File("a.txt"), "one\r\ntwo\none");
    const Ran r = search(dirsJob("findtext=one\nreplacetext=1\ndoreplace=1\ndisplines=1\n", tree.Path()), scratch);
    EXPECT_EQ(r.Status, 0) << r.Err;
    // With displines=1 each result shows its line after the replacement, here ": 1".
    EXPECT_EQ(r.Out, tree.File("a.txt") + " [1, 1] \": 1\"\n" + tree.File("a.txt") + " [3, 1] \": 1\"\n\n");
    // Each line keeps its own break, CRLF or LF, and the last line gets no break added.
    EXPECT_EQ(ReadAll(tree.File("a.txt")), "1\r\ntwo\n1");
    EXPECT_EQ(ReadAll(tree.File("a.txt.bak")), "one\r\ntwo\none");
}

// Permissions: the run as nobody, with a tree root owns.
class SearchAsNobody : public ::testing::Test {
protected:
    void SetUp() override {
        // Both checks skip the test rather than fail it when root or setpriv is missing.
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch to nobody";
        if (::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "setpriv is missing";
        ::chmod(dir_.Path().c_str(), 0755);
        // An in-place rewrite keeps the old bytes aside in the state folder meanwhile.
        home_ = dir_.File("home");
        std::filesystem::create_directories(home_);
        // 65534 is the uid and gid the tests take for nobody and nogroup; the switched process
        // must be able to write its HOME.
        ASSERT_EQ(::chown(home_.c_str(), 65534, 65534), 0);
    }
    Ran runAsNobody(const std::string& job) {
        WriteAll(dir_.File("job.ini"), job);
        ::chmod(dir_.File("job.ini").c_str(), 0644);
        // The out and err redirections are opened by the root shell before setpriv runs, so nobody
        // needs no access to scratch_. env -i and the XDG variables keep every config and state
        // file inside home_, and --clear-groups drops root's extra groups.
        return shell("cd / && timeout 60 setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH=/usr/bin:/bin HOME=" + home_ +
                         " XDG_CONFIG_HOME=" + home_ + "/c XDG_DATA_HOME=" + home_ + "/d XDG_STATE_HOME=" + home_ + "/s " +
                         std::string(PENWICK_EXE) + " --search " + dir_.File("job.ini"),
                     scratch_);
    }
    TempDir dir_, scratch_;
    std::string home_;
};

TEST_F(SearchAsNobody, UnreadableFolderIsAResultLineAndTheWalkGoesOn) {
    const std::string tree = dir_.File("tree");
    std::filesystem::create_directories(tree + "/closed");
    ::chmod(tree.c_str(), 0755);
    ::chmod((tree + "/closed").c_str(), 0700);  // root's
    WriteAll(tree + "/closed/x.txt", "foo");
    WriteAll(tree + "/z.txt", "foo");
    ::chmod((tree + "/z.txt").c_str(), 0644);
    WriteAll(tree + "/secret.txt", "foo");
    ::chmod((tree + "/secret.txt").c_str(), 0600);  // root's: cannot be opened
    const Ran r = runAsNobody(dirsJob("findtext=foo\nrecurse=1\n", tree));
    EXPECT_EQ(r.Status, 0) << r.Err;
    // Both failures appear as result lines in walk order, and the status is still 0 because z.txt
    // matched.
    EXPECT_EQ(r.Out, "Can't open folder " + tree + "/closed: Permission denied\n" + "Can't open file " + tree +
                         "/secret.txt: Permission denied\n" + tree + "/z.txt [1, 1] \"\"\n\n");
}

// Walked files are opened without a look at their names first and known by their descriptors: a
// file that cannot be opened is still reported once under its first name, however many names it
// has, and a FIFO or a link to a device in the tree is passed over without being opened.
TEST_F(SearchAsNobody, AnUnreadableFileWithTwoNamesIsReportedOnce) {
    const std::string tree = dir_.File("tree");
    std::filesystem::create_directories(tree);
    ::chmod(tree.c_str(), 0755);
    WriteAll(tree + "/b_secret.txt", "foo");
    ::chmod((tree + "/b_secret.txt").c_str(), 0600);  // root's: cannot be opened
    // c_secret.txt and d_secret.txt are the same file as b_secret.txt under other names, so only
    // the first name is reported.
    ASSERT_EQ(::link((tree + "/b_secret.txt").c_str(), (tree + "/c_secret.txt").c_str()), 0);
    ASSERT_EQ(::symlink("b_secret.txt", (tree + "/d_secret.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo((tree + "/a_pipe.txt").c_str(), 0666), 0);
    ASSERT_EQ(::symlink("/dev/zero", (tree + "/a_zero.txt").c_str()), 0);
    WriteAll(tree + "/e.txt", "foo");
    ::chmod((tree + "/e.txt").c_str(), 0644);
    const Ran r = runAsNobody(dirsJob("findtext=foo\nrecurse=1\n", tree));
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "Can't open file " + tree + "/b_secret.txt: Permission denied\n" + tree + "/e.txt [1, 1] \"\"\n\n");
    // The count of 2 leaves out the FIFO, the /dev/zero link and the two extra names.
    EXPECT_NE(r.Err.find("searched 2 files"), std::string::npos) << r.Err;
}

TEST_F(SearchAsNobody, ABackupThatCannotBeMadeLeavesTheFileWhole) {
    // nobody may write the file but not the folder: no backup can be created beside it.
    const std::string folder = dir_.File("ro");
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    WriteAll(folder + "/a.txt", "old text");
    // The file belongs to nobody, but its folder belongs to root, so nobody can rewrite it but
    // cannot create a.txt.bak beside it.
    ASSERT_EQ(::chown((folder + "/a.txt").c_str(), 65534, 65534), 0);
    ::chmod((folder + "/a.txt").c_str(), 0644);
    const Ran r = runAsNobody(dirsJob("findtext=old\nreplacetext=new\ndoreplace=1\n", folder));
    // The status of the first run is not checked, only that the file and folder are left as they
    // were.
    EXPECT_EQ(ReadAll(folder + "/a.txt"), "old text");
    EXPECT_NE(r.Out.find("ERROR: Cannot make backup file " + folder + "/a.txt.bak: Permission denied"), std::string::npos)
        << r.Out << r.Err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/a.txt.bak"));
    // Without a backup the file is rewritten in place, keeping its owner.
    const Ran bare = runAsNobody(dirsJob("findtext=old\nreplacetext=new\ndoreplace=1\nbackup=0\n", folder));
    EXPECT_EQ(bare.Status, 0) << bare.Out << bare.Err;
    EXPECT_EQ(bare.Out, folder + "/a.txt [1, 1] \"\"\n\n");
    EXPECT_EQ(ReadAll(folder + "/a.txt"), "new text");
    struct stat st {};
    ::stat((folder + "/a.txt").c_str(), &st);
    // Owner 65534 is still nobody after the rewrite.
    EXPECT_EQ(st.st_uid, 65534u);
}
