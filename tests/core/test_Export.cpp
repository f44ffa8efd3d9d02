/*
 * Exports one sample of styled runs to HTML (as a whole document and as a fragment), to RTF and to
 * TeX, and checks the escaping and colour output of each. The sample mixes markup characters,
 * non-ASCII text, CRLF line ends with an empty line, braces, a backslash, a tab and an emoji.
 * Colours are stored with blue in the high byte: style 1's 0x00FF0000 comes out as #0000ff.
 */
#include <gtest/gtest.h>

#include "editing/uExport.h"

using namespace penwick;

namespace {

TExportInput sample() {
    TExportInput in;
    in.Title = "a&b.cpp";
    in.Background = 0x00FFFFFF;
    // Each style is foreground, background and three flags. Style 1 is bold and style 2 is italic;
    // style 2's background 0x0000FFFF becomes #ffff00.
    in.Styles = {{0x00000000, 0x00FFFFFF, false, false, false}, {0x00FF0000, 0x00FFFFFF, true, false, false},
                 {0x000000FF, 0x0000FFFF, false, true, false}};
    // Each run pairs its text with an index into Styles.
    in.Runs = {{"int", 1}, {" x = ", 0}, {"\"<é>\"", 2}, {";\r\n\r\n{\\}\t$_", 0}, {"😀", 0}};
    return in;
}

}  // namespace

TEST(Export, HtmlDocumentAndFragment) {
    const TExportInput in = sample();
    const std::string doc = ExportHtml(in);
    EXPECT_NE(doc.find("<!DOCTYPE html>"), std::string::npos);
    EXPECT_NE(doc.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(doc.find("<title>a&amp;b.cpp</title>"), std::string::npos);
    EXPECT_NE(doc.find(".s1 { color: #0000ff; font-weight: bold; }"), std::string::npos);
    EXPECT_NE(doc.find(".s2 { color: #ff0000; background-color: #ffff00; font-style: italic; }"), std::string::npos);
    EXPECT_NE(doc.find("<span class=\"s2\">&quot;&lt;é&gt;&quot;</span>"), std::string::npos);
    TExportInput frag = in;
    frag.Fragment = true;
    const std::string piece = ExportHtml(frag);
    // The fragment starts straight with a styled <pre> and carries inline styles in place of the
    // document's classes.
    EXPECT_EQ(piece.rfind("<pre style=", 0), 0u);
    EXPECT_EQ(piece.find("<html"), std::string::npos);
    EXPECT_NE(piece.find("<span style=\"color: #0000ff; font-weight: bold;\">int</span>"), std::string::npos);
}

TEST(Export, RtfEscapesAndColourTable) {
    const std::string rtf = ExportRtf(sample());
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    // The colour table opens with an empty entry, then the white background, then the blue of
    // style 1.
    EXPECT_NE(rtf.find("{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue255;"), std::string::npos);
    EXPECT_NE(rtf.find("\\u233?"), std::string::npos);                // é
    EXPECT_NE(rtf.find("\\u-10179?\\u-8704?"), std::string::npos);   // the emoji as a surrogate pair
    // Each CRLF becomes \par and a newline, and the tab becomes \tab. The braces and the backslash
    // are escaped.
    EXPECT_NE(rtf.find(";\\par\n\\par\n\\{\\\\\\}\\tab $_"), std::string::npos);
    EXPECT_NE(rtf.find("\\b int"), std::string::npos);
    // Braces balance, so a reader does not stop early.
    int depth = 0;
    // The character after a backslash is skipped, so escaped braces do not count. The ASSERT stops
    // at the first point where closings outnumber openings.
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{';
        depth -= rtf[i] == '}';
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST(Export, TexEscapesSpecialCharacters) {
    const std::string tex = ExportTex(sample());
    EXPECT_NE(tex.find("\\documentclass"), std::string::npos);
    EXPECT_NE(tex.find("\\definecolor{pwc1}{RGB}{0,0,255}"), std::string::npos);
    EXPECT_NE(tex.find("\\textbf{int}"), std::string::npos);
    // The tab comes out as four escaped spaces, and $ and _ get backslashes.
    EXPECT_NE(tex.find("\\{\\textbackslash{}\\}\\ \\ \\ \\ \\$\\_"), std::string::npos);
    EXPECT_NE(tex.find("\\mbox{}\\\\\n"), std::string::npos);  // the empty line
    EXPECT_NE(tex.find("\\end{document}"), std::string::npos);
}
