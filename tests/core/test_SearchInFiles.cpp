#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TempProfile.h"
#include "search/uThreadFindReplace.h"

using namespace penwick;
using penwick::test::ReadAll;
using penwick::test::TempDir;
using penwick::test::WriteAll;

namespace {

struct Recorder : TFindReplaceEvents {
    std::vector<std::string> files, rewritten, unsaved;
    std::vector<TFindResult> seen;
    int done = 0;
    std::function<void(const std::string&)> onFile;
    void OnFile(const std::string& path, const TFindCounts&) override {
        files.push_back(path);
        if (onFile) onFile(path);
    }
    void OnResult(const TFindResult& r) override { seen.push_back(r); }
    bool IsOpenWithUnsavedChanges(const std::string& path) override {
        return std::find(unsaved.begin(), unsaved.end(), path) != unsaved.end();
    }
    void OnFileRewritten(const std::string& path) override { rewritten.push_back(path); }
    void OnDone(const TFindCounts&) override { ++done; }
};

struct Outcome {
    std::vector<std::string> lines;
    TFindCounts counts;
    std::string fatal;
    Recorder events;
};

// Runs a job whose "[dirs]" list is `dir` (when given) with `main` as the "[main]" section.
void runJob(Outcome& out, const std::string& main, const std::vector<std::string>& dirs,
            const std::vector<std::string>& files = {}, int workers = 0) {
    std::string job = "[main]\n" + main + "[files]\ncount=" + std::to_string(files.size()) + "\n";
    for (std::size_t i = 0; i < files.size(); ++i) job += std::to_string(i + 1) + "=" + files[i] + "\n";
    job += "[dirs]\ncount=" + std::to_string(dirs.size() + 1) + "\n";
    for (std::size_t i = 0; i < dirs.size(); ++i) job += std::to_string(i + 2) + "=" + dirs[i] + "\n";
    TThreadFindReplace t(SplitJobLines(job), out.events);
    t.SetWorkers(workers);
    t.Start();
    t.Wait();
    for (const auto& r : t.Results()) out.lines.push_back(r.Text);
    out.counts = t.Counts();
    out.fatal = t.FatalError();
    // What the events saw is what the list holds, in the same order.
    EXPECT_EQ(out.events.seen.size(), t.Results().size());
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(SearchInFiles, OccurrenceSeparatorAndFileListLinesInWalkOrder) {
    TempDir t;
    const std::string d = t.Path();
    ::mkdir((d + "/sub").c_str(), 0700);
    WriteAll(d + "/b.txt", "one foo\r\nfoo foo\n");
    WriteAll(d + "/a.txt", "nothing\n");
    WriteAll(d + "/sub/c.txt", "\xc3\xa9t\xc3\xa9 foo");
    WriteAll(d + "/c.log", "foo");
    for (int workers : {1, 3}) {
        Outcome o;
        runJob(o, "findtext=foo\ndisplines=1\nrecurse=1\nfilefilter=*.txt\n", {d}, {}, workers);
        EXPECT_EQ(o.lines, (Lines{d + "/b.txt [1, 5] \": one foo\"", d + "/b.txt [2, 1] \": foo foo\"",
                                  d + "/b.txt [2, 5] \": foo foo\"", "", d + "/sub/c.txt [1, 5] \": \xc3\xa9t\xc3\xa9 foo\"", ""}))
            << workers;
        EXPECT_EQ(o.counts.TotalMatches, 4);
        EXPECT_EQ(o.counts.MatchedFiles, 2);
        EXPECT_EQ(o.counts.SearchedFiles, 3);
        EXPECT_EQ(o.events.done, 1);
    }
    Outcome plain;
    runJob(plain, "findtext=foo\nfilefilter=*.txt\n", {d});  // no line texts, no recursion
    EXPECT_EQ(plain.lines, (Lines{d + "/b.txt [1, 5] \"\"", d + "/b.txt [2, 1] \"\"", d + "/b.txt [2, 5] \"\"", ""}));
    Outcome count;
    runJob(count, "findtext=foo\nmatchcount=1\nrecurse=1\n", {d});
    EXPECT_TRUE(count.lines.empty());
    EXPECT_EQ(count.counts.TotalMatches, 5);
    Outcome list;
    runJob(list, "findtext=\nfilefilter=*.txt;*.log\n", {d});
    EXPECT_EQ(list.lines, (Lines{d + "/a.txt [1, 1] \"\"", d + "/b.txt [1, 1] \"\"", d + "/c.log [1, 1] \"\""}));
}

TEST(SearchInFiles, ListedFilesMatchMasksByNameAndReportMissingOnes) {
    TempDir t;
    WriteAll(t.File("x.txt"), "foo");
    WriteAll(t.File("y.dat"), "foo");
    Outcome o;
    runJob(o, "findtext=foo\n", {}, {t.File("x.txt"), t.File("missing.txt"), t.File("y.dat")});
    EXPECT_EQ(o.lines, (Lines{t.File("x.txt") + " [1, 1] \"\"", "", "File \"" + t.File("missing.txt") + "\" not fount",
                              t.File("y.dat") + " [1, 1] \"\"", ""}));
    Outcome masked;
    runJob(masked, "findtext=foo\nfilefilter=*.txt\n", {}, {t.File("x.txt"), t.File("y.dat")});
    EXPECT_EQ(masked.lines.size(), 2u);
}

TEST(SearchInFiles, AListedFifoIsReportedAndNeverWaitedOn) {
    TempDir t;
    ASSERT_EQ(::mkfifo(t.File("pipe.txt").c_str(), 0600), 0);
    WriteAll(t.File("a.txt"), "foo");
    Outcome o;
    runJob(o, "findtext=foo\n", {}, {t.File("pipe.txt"), t.File("a.txt")});
    EXPECT_EQ(o.lines, (Lines{"Can't open file " + t.File("pipe.txt") + ": it is a FIFO, not a regular file",
                              t.File("a.txt") + " [1, 1] \"\"", ""}));
}

TEST(SearchInFiles, AFileReachedTwiceIsProcessedOnce) {
    TempDir t;
    const std::string d = t.Path();
    WriteAll(d + "/a.txt", "foo");
    ASSERT_EQ(::symlink("a.txt", (d + "/link.txt").c_str()), 0);
    ASSERT_EQ(::link((d + "/a.txt").c_str(), (d + "/hard.txt").c_str()), 0);
    Outcome o;
    runJob(o, "findtext=foo\n", {d, d}, {d + "/a.txt"});
    EXPECT_EQ(o.lines, (Lines{d + "/a.txt [1, 1] \"\"", ""}));
    EXPECT_EQ(o.counts.SearchedFiles, 1);
    // Replacing: the file is rewritten once, not once per name.
    Outcome r;
    runJob(r, "findtext=foo\nreplacetext=foofoo\ndoreplace=1\nbackup=0\n", {d}, {d + "/link.txt"});
    EXPECT_EQ(ReadAll(d + "/a.txt"), "foofoo");
    EXPECT_EQ(r.events.rewritten.size(), 1u);
}

TEST(SearchInFiles, ReplacingMakesBackupsAndNumbersThemWhenForced) {
    TempDir t;
    const std::string d = t.Path();
    WriteAll(d + "/a.txt", "old\r\nold\nx\rold");
    ::chmod((d + "/a.txt").c_str(), 0640);
    WriteAll(d + "/notes.BAK", "old");
    Outcome o;
    runJob(o, "findtext=old\nreplacetext=new\ndoreplace=1\n", {d});
    EXPECT_EQ(ReadAll(d + "/a.txt"), "new\r\nnew\nx\rnew");  // every line keeps its own break
    EXPECT_EQ(ReadAll(d + "/a.txt.bak"), "old\r\nold\nx\rold");
    EXPECT_EQ(ReadAll(d + "/notes.BAK"), "old");  // .bak files are not searched
    EXPECT_EQ(o.lines.size(), 4u);
    struct stat st {};
    ::stat((d + "/a.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::stat((d + "/a.txt.bak").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the backup is no more readable than the file
    // Again: the backup is replaced.
    Outcome again;
    runJob(again, "findtext=new\nreplacetext=newer\ndoreplace=1\n", {d});
    EXPECT_EQ(ReadAll(d + "/a.txt.bak"), "new\r\nnew\nx\rnew");
    // Forced: .bak files are searched too and backups are numbered.
    Outcome forced;
    runJob(forced, "findtext=newer\nreplacetext=newest\ndoreplace=1\nforcebakfiles=1\n", {d});
    EXPECT_EQ(ReadAll(d + "/a.txt.bak1"), "newer\r\nnewer\nx\rnewer");
    EXPECT_EQ(ReadAll(d + "/a.txt.bak"), "new\r\nnew\nx\rnew");
    EXPECT_FALSE(std::filesystem::exists(d + "/a.txt.bak1.bak"));  // a backup made by the run is never processed
    // Without a backup the rewrite keeps the permissions too.
    Outcome bare;
    runJob(bare, "findtext=newest\nreplacetext=last\ndoreplace=1\nbackup=0\n", {d}, {}, 1);
    ::stat((d + "/a.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadAll(d + "/a.txt"), "last\r\nlast\nx\rlast");
}

TEST(SearchInFiles, ABackupThatCannotBeReplacedLeavesTheFileWholeAndTheRunGoesOn) {
    TempDir t;
    const std::string d = t.Path();
    WriteAll(d + "/a.txt", "old");
    WriteAll(d + "/b.txt", "old");
    ::mkdir((d + "/a.txt.bak").c_str(), 0700);  // a non-empty folder in the backup's place
    WriteAll(d + "/a.txt.bak/keep", "x");
    Outcome o;
    runJob(o, "findtext=old\nreplacetext=new\ndoreplace=1\nfilefilter=*.txt\n", {d});
    EXPECT_EQ(ReadAll(d + "/a.txt"), "old");
    EXPECT_EQ(ReadAll(d + "/b.txt"), "new");
    ASSERT_EQ(o.lines.size(), 5u);
    EXPECT_EQ(o.lines[2].rfind("ERROR: Cannot replace backup file " + d + "/a.txt.bak: ", 0), 0u) << o.lines[2];
    EXPECT_EQ(o.events.rewritten, (Lines{d + "/b.txt"}));
}

TEST(SearchInFiles, FilesWithNulAreNeverRewrittenAndCheckBinaryTurnsNulIntoBell) {
    TempDir t;
    const std::string bin = std::string("old line\0old line\n", 18);
    WriteAll(t.File("bin.txt"), bin);
    Outcome r;
    runJob(r, "findtext=old\nreplacetext=new\ndoreplace=1\n", {t.Path()});
    EXPECT_EQ(ReadAll(t.File("bin.txt")), bin);
    EXPECT_TRUE(r.lines.empty());
    Outcome plain;  // without either switch the text ends at the NUL
    runJob(plain, "findtext=old\n", {t.Path()});
    EXPECT_EQ(plain.counts.TotalMatches, 1);
    Outcome check;
    runJob(check, "findtext=line\x07old\ncheckbinary=1\n", {t.Path()});
    EXPECT_EQ(check.counts.TotalMatches, 1);
    Outcome skip;
    runJob(skip, "findtext=old\nskipbinary=1\n", {t.Path()});
    EXPECT_EQ(skip.counts.TotalMatches, 0);
}

TEST(SearchInFiles, EscapeSequencesOnlyWhenAsked) {
    TempDir t;
    WriteAll(t.File("a.txt"), "x-y x-y");
    Outcome o;
    runJob(o, "findtext=-\nreplacetext=\\t\\65\ndoreplace=1\nbackup=0\nescapeseq=1\n", {t.Path()});
    EXPECT_EQ(ReadAll(t.File("a.txt")), "x\tAy x\tAy");
    Outcome literal;
    runJob(literal, "findtext=\tA\nreplacetext=\\t\ndoreplace=1\nbackup=0\n", {t.Path()});
    EXPECT_EQ(ReadAll(t.File("a.txt")), "x\\ty x\\ty");
}

TEST(SearchInFiles, FilesAreDecodedAsAFirstOpenWouldAndKeepTheirEncoding) {
    TempDir t;
    // UTF-16 LE with a mark: searched, not taken for binary; rewritten in UTF-16 with the mark.
    const std::string utf16 = std::string("\xff\xfe" "c\0a\0f\0\xe9\0\n\0", 12);
    WriteAll(t.File("u16.txt"), utf16);
    // ANSI (code page 1252): "é" is one byte.
    WriteAll(t.File("ansi.txt"), "caf\xe9\n");
    WriteAll(t.File("utf8.txt"), "caf\xc3\xa9\n");
    Outcome o;
    runJob(o, "findtext=\xc3\x89\nskipbinary=1\ndisplines=1\n", {t.Path()});  // "É", case ignored
    EXPECT_EQ(o.lines, (Lines{t.File("ansi.txt") + " [1, 4] \": caf\xc3\xa9\"", "",
                              t.File("u16.txt") + " [1, 4] \": caf\xc3\xa9\"", "",
                              t.File("utf8.txt") + " [1, 4] \": caf\xc3\xa9\"", ""}));
    Outcome whole;
    runJob(whole, "findtext=caf\nwholewords=1\n", {t.Path()});
    EXPECT_EQ(whole.counts.TotalMatches, 0);
    Outcome r;
    runJob(r, "findtext=\xc3\xa9\nreplacetext=\xc3\xa8\ndoreplace=1\nbackup=0\n", {t.Path()});
    EXPECT_EQ(ReadAll(t.File("u16.txt")), std::string("\xff\xfe" "c\0a\0f\0\xe8\0\n\0", 12));
    EXPECT_EQ(ReadAll(t.File("ansi.txt")), "caf\xe8\n");
    EXPECT_EQ(ReadAll(t.File("utf8.txt")), "caf\xc3\xa8\n");
    // A replacement the file's code page cannot hold leaves the file as it was.
    Outcome lossy;
    runJob(lossy, "findtext=caf\nreplacetext=\xe2\x98\x83\ndoreplace=1\nbackup=0\n", {}, {t.File("ansi.txt")});
    EXPECT_EQ(ReadAll(t.File("ansi.txt")), "caf\xe8\n");
    ASSERT_FALSE(lossy.lines.empty());
    EXPECT_NE(lossy.lines.back().find("not rewritten"), std::string::npos);
}

TEST(SearchInFiles, AFileOpenWithUnsavedChangesIsSkipped) {
    TempDir t;
    WriteAll(t.File("a.txt"), "old");
    WriteAll(t.File("b.txt"), "old");
    Outcome o;
    o.events.unsaved = {t.File("a.txt")};
    runJob(o, "findtext=old\nreplacetext=new\ndoreplace=1\n", {t.Path()});
    EXPECT_EQ(ReadAll(t.File("a.txt")), "old");
    EXPECT_EQ(ReadAll(t.File("b.txt")), "new");
    EXPECT_EQ(o.lines, (Lines{t.File("a.txt") + ": skipped: open with unsaved changes", t.File("b.txt") + " [1, 1] \"\"", ""}));
    EXPECT_EQ(o.counts.MatchedFiles, 1);
}

TEST(SearchInFiles, InvalidMaskOrExpressionEndsTheRunWithItsError) {
    TempDir t;
    WriteAll(t.File("a.txt"), "old");
    Outcome mask;
    runJob(mask, "findtext=old\nfilefilter=*.txt;[ab\n", {t.Path()});
    EXPECT_EQ(mask.fatal, "'[ab' is an invalid mask at (4)");
    EXPECT_TRUE(mask.lines.empty());
    EXPECT_EQ(mask.counts.SearchedFiles, 0);
    Outcome re;
    runJob(re, "findtext=a(\nregexp=1\n", {t.Path()});
    EXPECT_EQ(re.fatal.rfind("Regular Expression Error: ", 0), 0u) << re.fatal;
    EXPECT_TRUE(re.lines.empty());
    EXPECT_EQ(re.events.done, 1);
}

TEST(SearchInFiles, DoReplaceWithoutFindTextOnlyListsFiles) {
    TempDir t;
    WriteAll(t.File("a.txt"), "old");
    Outcome o;
    runJob(o, "findtext=\nreplacetext=x\ndoreplace=1\n", {t.Path()});
    EXPECT_EQ(o.lines, (Lines{t.File("a.txt") + " [1, 1] \"\""}));
    EXPECT_EQ(ReadAll(t.File("a.txt")), "old");
    EXPECT_FALSE(std::filesystem::exists(t.File("a.txt.bak")));
}

TEST(SearchInFiles, StopTakesEffectBetweenFilesAndSuppressesDone) {
    TempDir t;
    for (char c = 'a'; c <= 'e'; ++c) WriteAll(t.File(std::string(1, c) + ".txt"), "foo");
    for (int workers : {1, 4}) {
        Recorder events;
        TThreadFindReplace* self = nullptr;
        events.onFile = [&](const std::string&) {
            if (events.files.size() == 2) self->RequestStop();
        };
        TThreadFindReplace run(SplitJobLines("[main]\nfindtext=foo\n[dirs]\ncount=2\n2=" + t.Path() + "\n"), events);
        self = &run;
        run.SetWorkers(workers);
        run.Start();
        run.Wait();
        EXPECT_EQ(events.files.size(), 2u) << workers;
        EXPECT_EQ(run.Counts().SearchedFiles, 2) << workers;
        EXPECT_EQ(events.done, 0);
        EXPECT_TRUE(run.Finished());
    }
}

TEST(SearchInFiles, PauseHoldsTheWorkerBetweenFiles) {
    TempDir t;
    for (char c = 'a'; c <= 'c'; ++c) WriteAll(t.File(std::string(1, c) + ".txt"), "foo");
    Recorder events;
    TThreadFindReplace* self = nullptr;
    events.onFile = [&](const std::string&) {
        if (events.files.size() == 1) self->Pause();
    };
    TThreadFindReplace run(SplitJobLines("[main]\nfindtext=foo\n[dirs]\ncount=2\n2=" + t.Path() + "\n"), events);
    self = &run;
    run.SetWorkers(1);
    run.Start();
    for (int i = 0; i < 200 && run.Counts().SearchedFiles < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(run.Finished());
    EXPECT_EQ(run.Counts().SearchedFiles, 1);
    run.Resume();
    run.Wait();
    EXPECT_EQ(run.Counts().SearchedFiles, 3);
    EXPECT_EQ(events.done, 1);
}

TEST(SearchInFiles, AFileChangedByAnotherProgramWhileReadIsNotRewritten) {
    TempDir t;
    WriteAll(t.File("a.txt"), "old");
    Outcome o;
    // The question about unsaved pages comes between the read and the rewrite: another program
    // writes the file right then.
    struct Writer : Recorder {
        std::string path;
        bool IsOpenWithUnsavedChanges(const std::string&) override {
            WriteAll(path, "theirs, longer");
            return false;
        }
    } events;
    events.path = t.File("a.txt");
    TThreadFindReplace run(SplitJobLines("[main]\nfindtext=old\nreplacetext=new\ndoreplace=1\n[dirs]\ncount=2\n2=" + t.Path() + "\n"), events);
    run.Start();
    run.Wait();
    EXPECT_EQ(ReadAll(t.File("a.txt")), "theirs, longer");
    EXPECT_FALSE(std::filesystem::exists(t.File("a.txt.bak")));
    ASSERT_FALSE(run.Results().empty());
    EXPECT_EQ(run.Results().back().Text, t.File("a.txt") + ": changed by another program while it was read; not rewritten");
}

// Readers reuse one buffer from file to file and skip the NUL look when the bytes already told:
// every mix of sizes, encodings and NULs gives the same lines in parallel as with one reader, and a
// NUL past the first look (the encoding probe) still ends, skips or rings as it should.
TEST(SearchInFiles, ParallelReadersGiveTheSingleReadersLinesOverMixedFiles) {
    TempDir t;
    const std::string filler(70000, 'x');  // past the probe of the first bytes
    WriteAll(t.File("a_big.txt"), filler + "\nneedle one\n" + filler + "\n");
    WriteAll(t.File("b_small.txt"), "a needle\n");  // after a bigger file in the same buffer
    WriteAll(t.File("c_late_nul.txt"), filler + "\nneedle\n" + std::string("\0needle\n", 8));
    WriteAll(t.File("d_ansi.txt"), "caf\xe9 needle\n");
    WriteAll(t.File("e_u16.txt"), std::string("\xff\xfe" "n\0e\0e\0d\0l\0e\0\n\0", 16));
    WriteAll(t.File("f_u16_markless.txt"), std::string("n\0e\0e\0d\0l\0e\0 \0" "o\0n\0e\0\n\0", 22));
    WriteAll(t.File("g_kelvin.txt"), "\xe2\x84\xaa" "elvin\n");  // the Kelvin sign folds onto k
    WriteAll(t.File("h_empty.txt"), "");
    WriteAll(t.File("i_needle.txt"), "needle\r\nneedle\rneedle");
    struct Case {
        const char* main;
        std::int64_t matches;
    };
    // Nine: one in each file with text but the Kelvin one, three in the last; the late NUL ends
    // its file's text (skipbinary: the file is skipped; checkbinary: the line after it counts).
    for (const Case& c : {Case{"findtext=needle\n", 9}, Case{"findtext=needle\nskipbinary=1\n", 8},
                          Case{"findtext=needle\ncheckbinary=1\n", 10}, Case{"findtext=NEEDLE\ndisplines=1\n", 9},
                          Case{"findtext=kelvin\n", 1}, Case{"findtext=ne+d\nregexp=1\n", 9}}) {
        SCOPED_TRACE(c.main);
        Outcome one, many;
        runJob(one, c.main, {t.Path()}, {}, 1);
        runJob(many, c.main, {t.Path()}, {}, 3);
        EXPECT_EQ(many.lines, one.lines);
        EXPECT_EQ(one.counts.TotalMatches, c.matches);
        EXPECT_EQ(many.counts.TotalMatches, c.matches);
    }
    Outcome lines;
    runJob(lines, "findtext=needle\n", {t.Path()}, {}, 3);
    EXPECT_NE(std::find(lines.lines.begin(), lines.lines.end(), t.File("b_small.txt") + " [1, 3] \"\""), lines.lines.end());
    EXPECT_NE(std::find(lines.lines.begin(), lines.lines.end(), t.File("c_late_nul.txt") + " [2, 1] \"\""),
              lines.lines.end());
}

// Files whose bytes lack the literal every match holds are passed over undecoded; the files below
// hold it only in some reading, or hold a match that bytes alone do not show, and each must still
// give its lines, with one reader and with several.
TEST(SearchInFiles, TheBytePreScanNeverHidesAMatch) {
    TempDir t;
    auto u16 = [](std::string_view ascii) {  // UTF-16 LE of ASCII text
        std::string out;
        for (char c : ascii) out += std::string{c, '\0'};
        return out;
    };
    WriteAll(t.File("a_ansi.txt"), "caf\xe9 PROT_write\rx PROT_WRITE");  // CR breaks, no break at the end
    WriteAll(t.File("b_u16.txt"), std::string("\xff\xfe" "\xe9\0", 4) + u16(" PROT_WRITE\r\n"));
    WriteAll(t.File("c_u16_markless.txt"), u16("PROT_WRITE one\n"));
    WriteAll(t.File("d_kelvin.txt"), "\xe2\x84\xaa" "ERNEL PROT_Write\n");
    WriteAll(t.File("e_nul.txt"), std::string("x\0PROT_WRITE\n", 13));
    WriteAll(t.File("f_none.txt"), "prot write, PROT-WRITE\n");
    auto at = [&](const char* file, int line, int column) {
        return t.File(file) + " [" + std::to_string(line) + ", " + std::to_string(column) + "] \"\"";
    };
    struct Case {
        std::string main;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"findtext=prot_write\n",
         {at("a_ansi.txt", 1, 6), at("a_ansi.txt", 2, 3), "", at("b_u16.txt", 1, 3), "", at("c_u16_markless.txt", 1, 1), "",
          at("d_kelvin.txt", 1, 8), ""}},
        {"findtext=PROT_WRITE\nmatchcase=1\n",
         {at("a_ansi.txt", 2, 3), "", at("b_u16.txt", 1, 3), "", at("c_u16_markless.txt", 1, 1), ""}},
        {"findtext=PROT_WRITE\nmatchcase=1\ncheckbinary=1\n",
         {at("a_ansi.txt", 2, 3), "", at("b_u16.txt", 1, 3), "", at("c_u16_markless.txt", 1, 1), "", at("e_nul.txt", 1, 3), ""}},
        {"findtext=PROT_WRITE\nmatchcase=1\nskipbinary=1\n",
         {at("a_ansi.txt", 2, 3), "", at("b_u16.txt", 1, 3), "", at("c_u16_markless.txt", 1, 1), ""}},
        // The Kelvin sign is a k only once decoded and folded; its bytes hold no "K".
        {"findtext=kernel\n", {at("d_kelvin.txt", 1, 1), ""}},
        {"findtext=ERNEL\nmatchcase=1\n", {at("d_kelvin.txt", 1, 2), ""}},
        // Non-ASCII and case ignored: the ANSI byte E9 is the "é" that "É" folds onto.
        {"findtext=CAF\xc3\x89\n", {at("a_ansi.txt", 1, 1), ""}},
        {"findtext=\\bprot_w\\w+$\nregexp=1\n",
         {at("a_ansi.txt", 1, 6), at("a_ansi.txt", 2, 3), "", at("b_u16.txt", 1, 3), "", at("d_kelvin.txt", 1, 8), ""}},
        {"findtext=^x PROT\nregexp=1\nmatchcase=1\n", {at("a_ansi.txt", 2, 1), ""}},
    };
    for (const Case& c : cases) {
        for (int workers : {1, 3}) {
            SCOPED_TRACE(c.main + " workers " + std::to_string(workers));
            Outcome o;
            runJob(o, c.main, {t.Path()}, {}, workers);
            EXPECT_EQ(o.lines, c.lines);
        }
    }
}

// Files bigger than the reader's window are looked at a window at a time: a match across the
// windows' seam, one in a late window, and a UTF-16 file whose only sign of text is a zero byte in
// a late window (its bytes never hold the literal) are all found, with the lines they are on.
TEST(SearchInFiles, BigFilesReadAWindowAtATimeStillGiveEveryMatch) {
    TempDir t;
    const std::size_t window = 256 * 1024;
    for (std::size_t before : {window - 3, window - 6, window - 1, window}) {
        WriteAll(t.File("seam" + std::to_string(before) + ".txt"), std::string(before, 'x') + "needle\n");
    }
    WriteAll(t.File("late.txt"), std::string(3 * window + 100, 'x') + "\r\nneedle");
    std::string u16 = "\xff\xfe";
    for (std::size_t i = 0; i < window; ++i) u16 += "\x2d\x4e";  // a CJK letter, no zero byte
    for (char c : std::string(" needle\n")) u16 += std::string{c, '\0'};
    WriteAll(t.File("wide.txt"), u16);
    WriteAll(t.File("none.txt"), std::string(2 * window + 5, 'y') + "needl");
    for (int workers : {1, 3}) {
        Outcome o;
        runJob(o, "findtext=NEEDLE\n", {t.Path()}, {}, workers);
        EXPECT_EQ(o.lines, (Lines{t.File("late.txt") + " [2, 1] \"\"", "",
                                  t.File("seam262138.txt") + " [1, 262139] \"\"", "",
                                  t.File("seam262141.txt") + " [1, 262142] \"\"", "",
                                  t.File("seam262143.txt") + " [1, 262144] \"\"", "",
                                  t.File("seam262144.txt") + " [1, 262145] \"\"", "",
                                  t.File("wide.txt") + " [1, " + std::to_string(window + 2) + "] \"\"", ""}))
            << workers;
    }
}
