/*
 * Checks the language table that maps positions to named highlighters, file masks and dialog
 * filters, along with the completion lists and line-comment markers found for each language. A
 * default-built THighlighterTable holds the full built-in list. StartUp takes a string of
 * hidden-language numbers and an optional filter-override callback; afterwards later entries shift
 * down, and lookups by name, extension and file name use the new positions. Composite entries list
 * embedded languages with start and end regular expressions. Completion lists are read from a
 * per-language resources folder under a temporary data path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "TempProfile.h"
#include "documents/uCompletionLists.h"
#include "documents/uHighlighterTable.h"
#include "documents/uLanguageStyles.h"

using penwick::TCompletionLists;
using penwick::THighlighterTable;
using penwick::test::TempDir;
using penwick::test::WriteAll;

TEST(HighlighterTable, BuiltInListInOrder) {
    const THighlighterTable t;
    ASSERT_EQ(t.Count(), 59);
    EXPECT_EQ(t.PositionName(0), "Text File");
    EXPECT_EQ(t.PositionName(9), "C++ File");
    EXPECT_EQ(t.PositionName(43), "Haskell C++");
    EXPECT_EQ(t.PositionName(57), "RSL File");
    EXPECT_EQ(t.PositionName(58), "Makefile");
    // A position one past the end, here 59, gives an empty name rather than failing.
    EXPECT_EQ(t.PositionName(59), "");
    EXPECT_EQ(t.FindByFileName("/src/Makefile"), 58);
    EXPECT_EQ(t.FindByFileName("/src/GNUmakefile"), 58);
    EXPECT_EQ(t.FindByFileName("/src/Makefile2"), -1);
    EXPECT_EQ(t.FindByFileName("/src/*.mk"), -1);  // a mask with a wildcard is no name
    EXPECT_EQ(t.FindByFileName("/src/"), -1);
    EXPECT_EQ(t.FindByExtension("*.mk"), 58);
    EXPECT_EQ(t.PositionByName("Pascal File"), 18);
    EXPECT_EQ(t.PositionByName("pascal file"), -1);  // exact names only
    EXPECT_EQ(t.Filter(55), "R files (*.r, *q)|*.r;*.q");
    // Only positions 2, 3 and 21 are composite; every other built-in position is plain.
    for (int p = 0; p < t.Count(); ++p) EXPECT_EQ(t.IsComposite(p), p == 2 || p == 3 || p == 21) << p;
    EXPECT_EQ(t.Composite(3)->Embedded.at(0).Language, "ASP File");
    EXPECT_EQ(t.Composite(3)->Base, "HTML Document");
    EXPECT_EQ(t.Composite(2)->Embedded.size(), 3u);
}

TEST(HighlighterTable, EmbeddedSchemesFindTheirParts) {
    const THighlighterTable t;
    // Counts a language as found when any of its embedded entries has a start pattern that matches
    // the text, ignoring case.
    const auto starts = [&](int position, const std::string& language, const std::string& text) {
        for (const auto& e : t.Composite(position)->Embedded)
            if (e.Language == language &&
                std::regex_search(text, std::regex(e.Start, std::regex::ECMAScript | std::regex::icase)))
                return true;
        return false;
    };
    EXPECT_TRUE(starts(2, "Javascript File", "<script type=\"text/javascript\">"));
    EXPECT_TRUE(starts(2, "Javascript File", "<SCRIPT LANGUAGE=JavaScript>"));
    EXPECT_FALSE(starts(2, "Javascript File", "<script language=\"vbscript\">"));
    EXPECT_TRUE(starts(2, "VBScript File", "<script language=\"VBScript\">"));
    EXPECT_TRUE(starts(2, "Cascading Stylesheet", "<style media=\"print\">"));
    EXPECT_TRUE(starts(3, "ASP File", "<% Response.Write 1 %>"));
    EXPECT_TRUE(starts(21, "PHP File", "<?php echo 1; ?>"));
    EXPECT_TRUE(starts(21, "PHP File", "<? echo 1; ?>"));
    EXPECT_TRUE(starts(21, "PHP File", "<script language=\"php\">"));
    // every part ends where its language ends
    for (int p : {2, 3, 21})
        for (const auto& e : t.Composite(p)->Embedded) {
            // Chooses a sample end text for each embedded part: script parts end at a closing
            // script tag, ASP at "%>", PHP at "?>", and the rest at a closing style tag.
            std::string end = "x </style>";
            if (e.Start.find("script") != std::string::npos) end = "x </SCRIPT>";
            else if (e.Language == "ASP File") end = "x %>";
            else if (e.Language == "PHP File") end = "x ?>";
            EXPECT_TRUE(std::regex_search(end, std::regex(e.End, std::regex::ECMAScript | std::regex::icase))) << e.End;
        }
}

TEST(HighlighterTable, ExtensionLookup) {
    const THighlighterTable t;
    struct Case {
        const char* file;
        int position;
    } cases[] = {
        {"x.inc", 6},     // the first filter that lists *.inc
        {"x.asm", 26},    {"x.h", 9}, {"x.txt", 0}, {"/p/X.CPP", 9}, {"x.hpp", 9}, {"x.cs", 38},
        {"x.~pas", 18},   // followed by ";" in the masks
        {"x.~dfm", -1},   // last mask with nothing after it
        {"x.q", -1},      {"x.r", 55}, {"x.zzz", -1}, {"x.html", 2}, {"archive.tar.sh", 28},
    };
    // Each file name is first turned into its "*.ext" pattern, which is then looked up among the
    // filter masks.
    for (const auto& c : cases)
        EXPECT_EQ(t.FindByExtension(THighlighterTable::ExtensionPattern(c.file)), c.position) << c.file;
    EXPECT_EQ(t.FindByExtension(""), -1);
    // A dot in a folder name or a dot at the end of a name gives no extension; upper-case
    // extensions come back in lower case.
    EXPECT_EQ(THighlighterTable::ExtensionPattern("/a.d/README"), "");
    EXPECT_EQ(THighlighterTable::ExtensionPattern("notes."), "");
    EXPECT_EQ(THighlighterTable::ExtensionPattern("/a/B.TxT"), "*.txt");
}

TEST(HighlighterTable, HidingShiftsLaterPositions) {
    THighlighterTable t;
    // Number 0 hides the entry just after "Text File" ("MS-DOS Batch File"), so every later
    // position moves down by one. For example, "C++ File" goes from 9 to 8, while At(8).TableIndex
    // still gives 9.
    t.StartUp("0-", {});
    EXPECT_EQ(t.Count(), 58);
    EXPECT_EQ(t.PositionName(1), "HTML Document");
    EXPECT_EQ(t.PositionByName("MS-DOS Batch File"), -1);
    EXPECT_EQ(t.FindByExtension("*.cpp"), 8);
    EXPECT_EQ(t.FindByExtension("*.bat"), -1);
    EXPECT_EQ(t.At(8).TableIndex, 9);
    EXPECT_TRUE(t.IsComposite(1));
    EXPECT_TRUE(t.IsComposite(2));  // "ASP File"
    EXPECT_FALSE(t.IsComposite(3));
    EXPECT_EQ(t.StartupNames().size(), 58u);
    EXPECT_EQ(t.StartupNames().front(), "MS-DOS Batch File");
    EXPECT_EQ(t.NamesFromOne().front(), "HTML Document");
}

TEST(HighlighterTable, HiddenNumbersAreSortedDedupedAndChecked) {
    // Non-numbers and empty fields are dropped and the rest are sorted and deduplicated:
    // "5-3-x--3- 7 -" gives {3, 5, 7}.
    EXPECT_EQ(THighlighterTable::ParseHiddenLanguages("5-3-x--3- 7 -"), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(THighlighterTable::FormatHiddenLanguages({3, 5}), "3-5-");

    THighlighterTable t;
    // each number names the list as it stood before hiding; 999 names nothing and is skipped
    t.StartUp("5-3-999-3-", {});
    EXPECT_EQ(t.Count(), 57);
    EXPECT_EQ(t.PositionByName("Msg file"), -1);         // 3 + 1
    EXPECT_EQ(t.PositionByName("CA-Clipper File"), -1);  // 5 + 1
    EXPECT_EQ(t.PositionByName("Baan 4GL File"), 4);
    EXPECT_EQ(t.PositionByName("Cache File"), 5);
    EXPECT_EQ(t.PositionByName("CPM report"), 6);
    EXPECT_EQ(t.HiddenNumbers(), (std::vector<int>{3, 5}));
}

TEST(HighlighterTable, FilterMasksAndOverrides) {
    THighlighterTable t;
    // Masks come back exactly as listed, including the space before "*.~pas".
    EXPECT_EQ(t.FilterMasks(18), "*.pas;*.dpr;*.dpk;*.inc; *.~pas;*.~dfm");
    t.SetFilterMasks(0, "*.txt;*.log");
    EXPECT_EQ(t.Filter(0), "Text Files (*.txt;*.log)|*.txt;*.log");
    EXPECT_EQ(t.FindByExtension("*.log"), 0);
    // When an override has no "(masks)" part, the masks set later are put in parentheses after its
    // title.
    t.SetFilter(4, "Messages|*.msg");  // an override without "(masks)"
    t.SetFilterMasks(4, "*.eml");
    EXPECT_EQ(t.Filter(4), "Messages (*.eml)|*.eml");

    THighlighterTable s;
    s.StartUp("", [](const std::string& name) -> std::optional<std::string> {
        if (name == "C++ File") return std::string("C++ Files (*.cc;*.cxx)|*.cc;*.cxx");
        if (name == "Text File") return std::string();  // empty never overrides
        return std::nullopt;
    });
    EXPECT_EQ(s.FindByExtension("*.cc"), 9);
    // Once the override for "C++ File" drops "*.cpp", the lookup falls through to the next entry
    // that lists it.
    EXPECT_EQ(s.FindByExtension("*.cpp"), 43);  // now only "Haskell C++" lists it
    EXPECT_EQ(s.Filter(0), "Text Files (*.txt)|*.txt");
}

TEST(HighlighterTable, OpenDialogFilter) {
    THighlighterTable t;
    t.StartUp("0-1-", {});
    const std::string f = t.OpenDialogFilter();
    // A rfind at 0 checks for a prefix. With 0 and 1 hidden, the batch and HTML entries are
    // missing, so "ASP Files" comes straight after "Text Files".
    EXPECT_EQ(f.rfind("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|ASP Files (*.asp)|*.asp|", 0), 0u) << f;
    EXPECT_EQ(f.find("Batch"), std::string::npos);
    EXPECT_TRUE(f.ends_with("|RSL Files (*.mac;*.rsl;*.sub)|*.mac;*.rsl;*.sub|Makefiles (Makefile;makefile;"
                            "GNUmakefile;*.mk;*.mak)|Makefile;makefile;GNUmakefile;*.mk;*.mak"))
        << f;
}

TEST(CompletionLists, LoadsInsertAndShownLists) {
    TempDir data;
    const std::string folder = data.Path() + "/resources/C++ File";
    std::filesystem::create_directories(folder);
    // Lines ending in "\r\n" and in "\n" split the same way, leaving no stray carriage return.
    WriteAll(folder + "/insert", "printf(\r\nputs(\n");
    TCompletionLists lists;
    lists.LoadLanguageResources(data.Path(), "C++ File");
    EXPECT_EQ(lists.InsertList, (std::vector<std::string>{"printf(", "puts("}));
    EXPECT_EQ(lists.ItemList, lists.InsertList);  // no "list": shown as inserted
    EXPECT_TRUE(lists.HasCompletion());

    WriteAll(folder + "/list", "printf - formatted output\nputs - a line\n");
    // A data path with a trailing slash finds the same folder.
    lists.LoadLanguageResources(data.Path() + "/", "C++ File");
    EXPECT_EQ(lists.ItemList, (std::vector<std::string>{"printf - formatted output", "puts - a line"}));

    lists.LoadLanguageResources(data.Path(), "Pascal File");  // no folder: both cleared
    EXPECT_TRUE(lists.InsertList.empty());
    EXPECT_TRUE(lists.ItemList.empty());
    EXPECT_FALSE(lists.HasCompletion());
}

TEST(CompletionLists, ReadErrorEmptiesBoth) {
    TempDir data;
    const std::string folder = data.Path() + "/resources/Perl File";
    // A folder named "list" where the file should be makes the read fail, and then both lists are
    // emptied, even though "insert" itself can be read.
    std::filesystem::create_directories(folder + "/list");  // a folder where the list should be
    WriteAll(folder + "/insert", "print\n");
    TCompletionLists lists;
    lists.LoadLanguageResources(data.Path(), "Perl File");
    EXPECT_TRUE(lists.InsertList.empty());
    EXPECT_TRUE(lists.ItemList.empty());
}

TEST(LanguageStyles, LineCommentsPerLanguage) {
    EXPECT_EQ(penwick::LineCommentOf("C++ File"), "//");
    EXPECT_EQ(penwick::LineCommentOf("Python File"), "#");
    EXPECT_EQ(penwick::LineCommentOf("INI File"), ";");
    EXPECT_EQ(penwick::LineCommentOf("SQL File"), "--");
    EXPECT_EQ(penwick::LineCommentOf("Visual Basic File"), "'");
    // Both a language without a line comment and an unknown name give an empty marker.
    EXPECT_EQ(penwick::LineCommentOf("HTML Document"), "");
    EXPECT_EQ(penwick::LineCommentOf("No Such Language"), "");
    EXPECT_FALSE(penwick::LineCommentOf("AWK File").empty());  // a table-driven language: its own rules
}
