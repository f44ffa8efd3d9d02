/*
 * Checks how a search job's text is split into lines and read back as sections of key=value pairs.
 * String, integer and boolean lookups each take a section and a key, and fall back to the caller's
 * default when nothing usable is found.
 */
#include <gtest/gtest.h>

#include "search/uDataReader.h"
#include "search/uThreadFindReplace.h"

using namespace penwick;

// Lines end at each LF, and one CR just before it is dropped. A final LF adds no empty last line,
// so "\n\n" gives two empty lines and "" gives none.
TEST(SearchJobReader, SplitsAtLineFeedsDroppingOneCarriageReturn) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitJobLines("a\r\nb\nc"), (V{"a", "b", "c"}));
    EXPECT_EQ(SplitJobLines("a\r\r\nb\n"), (V{"a\r", "b"}));  // only one CR goes
    EXPECT_EQ(SplitJobLines("x=a\rb\n"), (V{"x=a\rb"}));       // a lone CR is text
    EXPECT_EQ(SplitJobLines(""), V{});
    EXPECT_EQ(SplitJobLines("\n\n"), (V{"", ""}));
}

// Section and key names are trimmed and compared without regard to case, so "[ Dirs ]" answers to
// "dirs". A key above the first section belongs to no section, and when a section name repeats,
// the first one's values are the ones read.
TEST(SearchJobReader, KeysValuesAndSections) {
    const TDataReader r(SplitJobLines(
        "findtext=ignored before any section\n"
        "[main]\n"
        "findtext=foo \n"          // a text keeps its blanks
        "  matchCase = 1  \n"      // a switch is read trimmed, its name without regard to case
        "; a comment=1\n"
        "\n"
        "replacetext= a=b \n"      // split at the first "="
        "idle=0x10\n"
        "hexdollar=$1F\n"
        "short=0x\n"
        "neg=-3\n"
        "bad=12a\n"
        "huge=99999999999999999999\n"
        "noequals\n"
        "[ Dirs ]\n"
        "2=/tmp/a folder \n"
        "count=2\n"
        "[main]\n"
        "findtext=second section is never reached\n"));
    EXPECT_EQ(r.ReadString("main", "findtext", "d"), "foo ");
    EXPECT_EQ(r.ReadString("MAIN", "FINDTEXT", "d"), "foo ");
    EXPECT_TRUE(r.ReadBool("main", "matchcase", false));
    // Only the first "=" splits the line, and the value keeps its blanks on both sides.
    EXPECT_EQ(r.ReadString("main", "replacetext", "d"), " a=b ");
    EXPECT_EQ(r.ReadString("main", "a comment", "d"), "d");
    EXPECT_EQ(r.ReadString("main", "noequals", "d"), "d");
    EXPECT_EQ(r.ReadString("dirs", "2", ""), "/tmp/a folder ");
    EXPECT_EQ(r.ReadInteger("dirs", "count", 0), 2);
    EXPECT_EQ(r.ReadString("files", "count", "none"), "none");
    struct Case {
        const char* name;
        std::int64_t def, expected;
    };
    // Both "0x" and "$" take hex digits, so 0x10 gives 16 and $1F gives 31. A prefix with no
    // digits, trailing junk, a value past 64 bits, a missing key or plain text all give the
    // default.
    const Case cases[] = {
        {"idle", 0, 16}, {"hexdollar", 0, 31}, {"short", 7, 7}, {"neg", 0, -3},
        {"bad", 5, 5},   {"huge", 5, 5},       {"missing", 9, 9}, {"findtext", 4, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(r.ReadInteger("main", c.name, c.def), c.expected) << c.name;
    // A missing key gives the default, here true.
    EXPECT_TRUE(r.ReadBool("main", "missing", true));
    EXPECT_FALSE(r.ReadBool("main", "bad", false));
}
