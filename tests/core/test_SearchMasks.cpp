/*
 * Checks file-name masks and the folder walk that uses them. AddMaskList splits comma-separated
 * text into entries that TMaskList holds. Each entry is compiled as a TMask, and a bad entry
 * raises EMaskError naming the mask and a position. TSearchFolders walks a temporary folder tree,
 * calling OnUpdateProc for each matching file and OnError for each folder it cannot read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TempProfile.h"
#include "search/uFolders.h"

using namespace penwick;
using penwick::test::TempDir;
using penwick::test::WriteAll;

namespace {

// A fresh list for each call keeps one case's entries out of the next.
bool listMatches(const std::string& maskText, const std::string& name) {
    TMaskList list;
    AddMaskList(list, maskText);
    return list.Matches(name);
}

// Building the mask is enough to raise the error. An empty string means the mask compiled.
std::string maskError(const std::string& mask) {
    try {
        TMask m(mask);
    } catch (const EMaskError& e) {
        return e.what();
    }
    return {};
}

}  // namespace

// ASCII letters fold in both directions, and "*.*" needs a dot in the name. "*" also matches an
// empty name. "[!...]" is a negated set that folds case too, so "Cat" is refused by "[!a-c]".
TEST(SearchMasks, MatchTable) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.txt, *.pas", "A.TXT", true},
        {"*.txt, *.pas", "b.pas", true},
        {"*.txt, *.pas", "c.txt.bak", false},
        {"*", "Makefile", true},
        {"*", "", true},
        {"*.*", "Makefile", false},
        {"*.*", "a.b", true},
        {"a?c", "ac", false},
        {"a?c", "abc", true},
        {"a*?c", "ac", true},  // "*?" is "*"
        {"a*c", "abxbc", true},
        {"[!a-c]*", "dog", true},
        {"[!a-c]*", "Cat", false},
        {"[a-c]x", "Bx", true},
        {"[a-]]", "]", true},  // the character after "-" ends the range, even "]"
        {"*a*b*c", "xaybzc", true},
        {"*a*b*c", "xaybz", false},
        {"*ab", "aab", true},  // backtracks to the second "a"
        {"*.TXT", "file.txt", true},
        {"caf\xc3\xa9", "CAF\xc3\xa9", true},  // ASCII letters fold, other bytes compare exactly
        {"caf\xc3\xa9", "caf\xc3\x89", false},
        {"[*]x", "*x", true},  // no escape: "*" is matched through a set
        {"[*]x", "ax", false},
        {"abc", "abcd", false},
        {"abc", "ab", false},
    };
    for (const auto& c : cases) EXPECT_EQ(listMatches(c.mask, c.name), c.matches) << c.mask << " ~ " << c.name;
}

TEST(SearchMasks, ListSplittingDropsBlanksAroundEntriesAndSkipsEmptyEntries) {
    TMaskList list;
    // Entries are trimmed, and the empty ones between ",," and after the last comma are skipped,
    // which leaves two.
    AddMaskList(list, "  *.txt ,, , *.pas,");
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_TRUE(list.Matches("x.pas"));
    TMaskList spaced;
    AddMaskList(spaced, " a b ");  // a blank inside an entry stays
    EXPECT_TRUE(spaced.Matches("a b"));
    EXPECT_FALSE(spaced.Matches("a b "));
    TMaskList empty;
    AddMaskList(empty, "");
    EXPECT_FALSE(empty.Matches("a"));  // an empty list matches nothing
    // A ";" separated filter becomes the comma-and-blank form that AddMaskList reads.
    EXPECT_EQ(FilterToMaskText("*.txt;*.pas"), "*.txt, *.pas");
}

TEST(SearchMasks, InvalidMasksNameEntryAndPosition) {
    struct Case {
        const char* mask;
        const char* message;
    };
    // Positions count from 1. For "[ab" and "x[a-", which end inside a set, the position is one
    // past the last character; for "[z-a]x" it is the closing "]".
    const Case cases[] = {
        {"[z-a]x", "'[z-a]x' is an invalid mask at (5)"},  // an empty set
        {"[-a]", "'[-a]' is an invalid mask at (2)"},
        {"[ab", "'[ab' is an invalid mask at (4)"},  // one past the end
        {"[]", "'[]' is an invalid mask at (2)"},
        {"x[a-", "'x[a-' is an invalid mask at (5)"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskError(c.mask), c.message) << c.mask;
    TMaskList list;
    // One bad entry makes the whole list text fail.
    EXPECT_THROW(AddMaskList(list, "*.txt, [ab"), EMaskError);
}

TEST(SearchMasks, ThirtyResumePointsAreAllowedAndOneMoreIsAnError) {
    std::string thirty, name;
    // Each "*" before a letter adds one resume point, so thirty pairs give thirty.
    for (int i = 0; i < 30; ++i) {
        thirty += "*a";
        name += "xa";
    }
    // 30 letters after a "*" each, the final end without one.
    ASSERT_EQ(maskError(thirty), "");
    EXPECT_TRUE(TMask(thirty).MatchesFileName(name));
    // Dropping the last "a" leaves the name ending in "x", so the final "a" cannot match.
    EXPECT_FALSE(TMask(thirty).MatchesFileName(name.substr(0, name.size() - 1)));
    // A trailing "*" puts the end state after a "*" too: 31.
    EXPECT_EQ(maskError(thirty + "*"), "'" + thirty + "*' is an invalid mask at (" + std::to_string(thirty.size() + 2) + ")");
    EXPECT_NE(maskError(thirty + "*b"), "");
    // Removing one pair leaves 29, and the trailing "*" brings it back to the 30 allowed.
    EXPECT_EQ(maskError(thirty.substr(2) + "*"), "");
    // Deep backtracking over a long name still answers.
    std::string hostile = std::string(200, 'a');
    // No "b" occurs in 200 "a"s, so every resume point is retried before the match fails. The test
    // expects an answer, not a hang.
    EXPECT_FALSE(TMask(thirty.substr(2) + "*b").MatchesFileName(hostile));
}

namespace {

struct Walk {
    std::vector<std::string> files, errors;
};

// The scan folder needs its trailing slash. Reported paths begin with that folder and a slash, and
// substr removes both to leave the relative path.
Walk walk(const std::string& dir, const std::string& mask, bool recurse) {
    Walk w;
    TSearchFolders f;
    f.FileMask = mask;
    f.DoRecursive = recurse;
    f.ScanDir = dir + "/";
    f.OnUpdateProc = [&](const std::string& p) { w.files.push_back(p.substr(dir.size() + 1)); };
    f.OnError = [&](const std::string& d, const std::string&) { w.errors.push_back(d); };
    f.ScanFolders();
    return w;
}

}  // namespace

TEST(SearchFolders, WalksDepthFirstSortedBytewiseWithFilesAndFoldersInterleaved) {
    TempDir t;
    ::mkdir(t.File("b").c_str(), 0700);
    ::mkdir(t.File("b/sub").c_str(), 0700);
    WriteAll(t.File("a.txt"), "x");
    WriteAll(t.File("B.txt"), "x");
    WriteAll(t.File("c.txt"), "x");
    WriteAll(t.File("b/z.txt"), "x");
    WriteAll(t.File("b/sub/y.txt"), "x");
    WriteAll(t.File("b/notes.bin"), "x");
    WriteAll(t.File("\xe9.txt"), "x");  // a Latin-1 name: sorted by its byte, after ASCII
    using V = std::vector<std::string>;
    // Sorting is by byte: "B.txt" (0x42) comes before "a.txt" (0x61). Folder "b" sits between
    // "a.txt" and "c.txt", with its own entries sorted the same way inside it. "notes.bin" fails
    // the mask.
    EXPECT_EQ(walk(t.Path(), "*.txt", true).files, (V{"B.txt", "a.txt", "b/sub/y.txt", "b/z.txt", "c.txt", "\xe9.txt"}));
    EXPECT_EQ(walk(t.Path(), "*.txt", false).files, (V{"B.txt", "a.txt", "c.txt", "\xe9.txt"}));
    // An empty mask reports no file at all.
    EXPECT_TRUE(walk(t.Path(), "", true).files.empty());  // an empty mask records nothing
}

TEST(SearchFolders, OnlyRegularFilesAreOfferedAndLinkLoopsEnd) {
    TempDir t;
    ::mkdir(t.File("d").c_str(), 0700);
    WriteAll(t.File("d/f.txt"), "x");
    ASSERT_EQ(::mkfifo(t.File("d/pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("..", t.File("d/up").c_str()), 0);     // a loop back to the root
    ASSERT_EQ(::symlink(".", t.File("d/self").c_str()), 0);    // a loop onto itself
    ASSERT_EQ(::symlink("nowhere", t.File("d/dangling.txt").c_str()), 0);
    ASSERT_EQ(::symlink("f.txt", t.File("d/link.txt").c_str()), 0);
    // The pipe and the dangling link are not offered even though their names match. The link to a
    // regular file is. The two looping links end without reporting any error.
    const Walk w = walk(t.Path(), "*.txt", true);
    EXPECT_EQ(w.files, (std::vector<std::string>{"d/f.txt", "d/link.txt"}));
    EXPECT_TRUE(w.errors.empty());
}

TEST(SearchFolders, UnreadableFolderIsReportedAndTheWalkGoesOn) {
    // Root can list a folder with mode 0, so the unreadable case cannot happen under it.
    if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder; the command-line test covers this as nobody";
    TempDir t;
    ::mkdir(t.File("closed").c_str(), 0700);
    WriteAll(t.File("closed/x.txt"), "x");
    WriteAll(t.File("open.txt"), "x");
    ::chmod(t.File("closed").c_str(), 0);
    const Walk w = walk(t.Path(), "*", true);
    ::chmod(t.File("closed").c_str(), 0700);
    EXPECT_EQ(w.files, (std::vector<std::string>{"open.txt"}));
    // The folder is reported by its own path, with no trailing slash.
    EXPECT_EQ(w.errors, (std::vector<std::string>{t.File("closed")}));
}
