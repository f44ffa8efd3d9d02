/*
 * Tests the RTF reader through its three entry points, each fed sample files from the rtf folder
 * under PENWICK_TEST_DATA. RtfToText flattens a document to text with the given line ending,
 * ReadRtf returns pieces that carry their bold and italic flags, and RtfToHtml builds a whole page
 * with an escaped title. The checks cover escapes, code pages, tables, skipped pictures and
 * fields, and malformed input.
 */
#include <gtest/gtest.h>

#include "TempProfile.h"
#include "editing/uRtfReader.h"

using namespace penwick;

namespace {
std::string sample(const std::string& name) { return penwick::test::ReadAll(std::string(PENWICK_TEST_DATA) + "/rtf/" + name); }
}  // namespace

TEST(RtfReader, PlainTextWithEscapesAndTheTablesLeftOut) {
    EXPECT_EQ(RtfToText(sample("plain.rtf"), "\n"),
              "Plain bold and italic, under.\n"
              "Caf\xC3\xA9 na\xC3\xAFve {braces} back\\slash\ttab\nnext line\n"
              "Last paragraph\n");
    const auto pieces = ReadRtf(sample("plain.rtf"));
    bool boldSeen = false, italicSeen = false;
    for (const TRtfPiece& p : pieces) {
        // Each match overwrites the flag, so the last piece whose text is "bold" decides the
        // result.
        if (p.Text == "bold") boldSeen = p.Bold && !p.Italic;
        if (p.Text == "italic") italicSeen = p.Italic && !p.Bold;
    }
    EXPECT_TRUE(boldSeen);
    EXPECT_TRUE(italicSeen);
}

TEST(RtfReader, UnicodeEscapesSkipTheirFallbackAndBytesUseTheCodePage) {
    // \uN with its "?" fallback; \'hh in code page 1251; \uc2 with a two-byte fallback; a surrogate
    // pair written as two negative values.
    EXPECT_EQ(RtfToText(sample("unicode.rtf"), "\n"),
              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\x9C\xD0\xB8\xD1\x80 \xE2\x82\xAC euro "
              "\xF0\x9F\x98\x80 ok\n"
              "\xE2\x80\x94\xE2\x80\x9Cq\xE2\x80\x9D\n");
}

TEST(RtfReader, TablesBecomeTabsOrCellsAndPicturesAreSkipped) {
    EXPECT_EQ(RtfToText(sample("table.rtf"), "\n"), "Before table\nA1\tB1\nA2\tB2\nAfter picture\nlink text\n");
    // The title is passed with raw angle brackets so the test can see that they come back escaped.
    const std::string html = RtfToHtml(sample("table.rtf"), "t<1>", "\n");
    EXPECT_NE(html.find("<title>t&lt;1&gt;</title>"), std::string::npos);
    EXPECT_NE(html.find("<p>Before table</p>\n<table border=\"1\">\n<tr><td>A1</td><td>B1</td></tr>\n"
                        "<tr><td>A2</td><td><b>B2</b></td></tr>\n</table>\n<p>After picture</p>"),
              std::string::npos)
        << html;
    // Neither the picture's hex data nor the HYPERLINK field instruction may reach the page; only
    // the link's visible text remains.
    EXPECT_EQ(html.find("0100090000"), std::string::npos);
    EXPECT_EQ(html.find("HYPERLINK"), std::string::npos);
}

TEST(RtfReader, MalformedInputNeverFails) {
    for (const char* bad : {"", "{", "}", "{\\rtf1 unclosed", "\\", "{\\rtf1 \\'z", "{\\rtf1 \\u", "{\\rtf1 \\u-",
                            "{\\rtf1 \\'4", "}}}{{{", "{\\rtf1 \\uc99999999\\u65 x}"}) {
        EXPECT_NO_THROW(RtfToText(bad)) << bad;
        EXPECT_NO_THROW(RtfToHtml(bad, "x")) << bad;
    }
    // Groups that are never closed still give up their text.
    EXPECT_EQ(RtfToText("{\\rtf1 unclosed {\\b group"), "unclosed group");
    // Text output keeps markup characters literally; only the HTML output escapes them.
    EXPECT_EQ(RtfToText("{\\rtf1 <b>&amp;}"), "<b>&amp;");
    EXPECT_NE(RtfToHtml("{\\rtf1 <b>&}", "x").find("&lt;b&gt;&amp;"), std::string::npos);
}
