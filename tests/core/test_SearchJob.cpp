// The job a search-in-files dialog writes for its choices, and the texts shown about a run.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "search/uSearchJob.h"

using namespace penwick;

namespace {

// Every line gets its own "\n", the last one too, so each expected text ends in "\n" and an empty
// list gives "".
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST(SearchJob, WritesEachChoiceInItsPlace) {
    struct Case {
        const char* name;
        TSearchJobChoices choices;
        const char* expected;
    };
    TSearchJobChoices search;
    search.FindText = "foo ";  // the trailing blank is part of the search
    search.MatchCase = true;
    search.FileFilter = "*.c;*.h";
    search.Recurse = true;
    search.SkipBinary = true;
    search.InFolders = true;
    // The three folders become keys 2, 3 and 4. Their count line says 4, the last number used, not
    // 3.
    search.Folders = {"/a", "/b c", "/d"};

    // Starts as a copy of search so that only the fields set below differ.
    TSearchJobChoices replace = search;
    replace.Replace = true;
    replace.ReplaceText = "=bar";
    replace.MatchCase = false;
    replace.WholeWords = true;
    replace.RegExp = true;
    replace.SkipBinary = false;
    // Clearing SkipBakFiles writes forcebakfiles=1. The other two cases leave it at its default
    // and get 0.
    replace.SkipBakFiles = false;
    // Open files are numbered from 1 while folders still start at 2, so the one folder gives
    // "2=/only" and "count=2".
    replace.Files = {"/x/open one.txt", "/x/two"};
    replace.Folders = {"/only"};

    // Only the filter is set. The other fields keep their defaults, and with no folders [dirs]
    // says count=0 rather than 1.
    TSearchJobChoices nothing;
    nothing.FileFilter = "*.*";

    const Case cases[] = {
        {"three folders numbered from 2, count one more", search,
         "[main]\nfindtext=foo \nmatchcase=1\nfilefilter=*.c;*.h\nrecurse=1\nwholewords=0\nregexp=0\n"
         "displines=1\nskipbinary=1\nforcebakfiles=0\n[files]\ncount=0\n[dirs]\n2=/a\n3=/b c\n4=/d\ncount=4\n"},
        {"replace adds its text and the switch; open files numbered from 1", replace,
         "[main]\nfindtext=foo \nreplacetext==bar\ndoreplace=1\nmatchcase=0\nfilefilter=*.c;*.h\nrecurse=1\n"
         "wholewords=1\nregexp=1\ndisplines=1\nskipbinary=0\nforcebakfiles=1\n[files]\n1=/x/open one.txt\n"
         "2=/x/two\ncount=2\n[dirs]\n2=/only\ncount=2\n"},
        {"no folders and no files: nothing is searched", nothing,
         "[main]\nfindtext=\nmatchcase=0\nfilefilter=*.*\nrecurse=0\nwholewords=0\nregexp=0\ndisplines=1\n"
         "skipbinary=0\nforcebakfiles=0\n[files]\ncount=0\n[dirs]\ncount=0\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(joined(WriteSearchJob(c.choices)), c.expected) << c.name;

    // Folders are left out, however many the list holds, while the folder box is cleared.
    TSearchJobChoices off = search;
    off.InFolders = false;
    // With the folder box cleared, the [dirs] block is written with count=0 and none of the three
    // paths appear.
    EXPECT_NE(joined(WriteSearchJob(off)).find("[dirs]\ncount=0\n"), std::string::npos);
    EXPECT_EQ(joined(WriteSearchJob(off)).find("/a"), std::string::npos);
}

// A CR or LF inside a value would end its line early, and the rest would read as a new key or
// section. So each field that holds free text must throw instead.
TEST(SearchJob, RefusesALineBreakInsteadOfWritingAnotherJob) {
    for (const char* text : {"a\nb", "a\rb"}) {
        TSearchJobChoices c;
        c.FindText = text;
        EXPECT_THROW(WriteSearchJob(c), std::invalid_argument) << "find";
        // The find text is reset to a valid one so that only the replace text can cause the next
        // throw.
        c.FindText = "x";
        c.Replace = true;
        c.ReplaceText = text;
        EXPECT_THROW(WriteSearchJob(c), std::invalid_argument) << "replace";
        c.ReplaceText.clear();
        // Folders are written only while InFolders is set, so without it the bad folder would
        // never be checked.
        c.InFolders = true;
        c.Folders = {std::string("/tmp/") + text};
        EXPECT_THROW(WriteSearchJob(c), std::invalid_argument) << "folder";
    }
}

TEST(SearchJob, RunTexts) {
    TFindCounts counts;
    counts.TotalMatches = 12;
    counts.MatchedFiles = 3;
    counts.SearchedFiles = 40;
    counts.Seconds = 2;
    EXPECT_EQ(FoundMatchesText(counts), "Found 12 total matches in 3 file(s)");
    // The "&" is dropped from the label, and the text is wrapped in quotes without escaping the
    // quotes inside it.
    EXPECT_EQ(SearchRunTitle("&Search for:", "a \"b\""), "Search for: \"a \"b\"\"");
    EXPECT_EQ(SearchSummaryText("x", counts),
              "Find Text is \"x\".\n\nFound 12 total matches in 3 file(s).\nReady, searched 40 files in 2 second(s).");
}
