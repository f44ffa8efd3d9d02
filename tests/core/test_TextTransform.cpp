/*
 * Checks the editing transforms against fixed inputs: tab and space conversion, dropping blank
 * lines while keeping the breaks of the lines that stay, Unicode case changes, wrapping each
 * trimmed line in a prefix and suffix, composing a snippet around a caret mark, and finding the
 * word around a byte offset. The snippet test feeds WrapLines output straight into ComposeSnippet,
 * so the two must agree on line breaks. Every test calls free functions only, and nothing is
 * shared between tests.
 */
#include <gtest/gtest.h>

#include "editing/uTextTransform.h"

using namespace penwick;

TEST(TextTransform, TabsAndSpaces) {
    // Each tab becomes exactly four spaces whatever its column, so two tabs after "b" give eight
    // spaces.
    EXPECT_EQ(TabsToSpaces("a\tb\t\tc", 4), "a    b        c");
    // Each full run of four spaces becomes one tab and the leftover stays: five spaces give a tab
    // and one space, and the trailing two are kept.
    EXPECT_EQ(SpacesToTabs("a    b     c  ", 4), "a\tb\t c  ");
    EXPECT_EQ(SpacesToTabs(TabsToSpaces("\tx\t\ty", 8), 8), "\tx\t\ty");
    EXPECT_EQ(SpacesToTabs("", 4), "");
}

TEST(TextTransform, RemoveEmptyLinesKeepsBreaksOfKeptLines) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\r\n\r\n  \t\r\nb\r\n", "a\r\nb\r\n"},
        {"a\n\nb", "a\nb"},
        {"a\n  ", "a"},          // the dropped last line takes the break before it
        {"\n\n\n", ""},
        {"x\ry\r\r", "x\ry\r"},
    };
    // A line of only spaces and tabs counts as empty; it goes together with one break, so
    // "x\ry\r\r" loses just its final empty line.
    for (const auto& c : cases) EXPECT_EQ(RemoveEmptyLines(c.in), c.out) << c.in;
}

TEST(TextTransform, ChangeCaseIsUnicodeAware) {
    // Upper case may lengthen the text, since ß becomes SS.
    EXPECT_EQ(ChangeCase("Hello Мир straße", TCaseChange::Upper), "HELLO МИР STRASSE");
    EXPECT_EQ(ChangeCase("Hello МИР", TCaseChange::Lower), "hello мир");
    EXPECT_EQ(ChangeCase("hELLO wORLD привет", TCaseChange::Title), "Hello World Привет");
    EXPECT_EQ(ChangeCase("aBc Жж", TCaseChange::Toggle), "AbC жЖ");
}

TEST(TextTransform, WrapLinesTrimsEachLine) {
    EXPECT_EQ(WrapLines("  one\r\ntwo  ", "\t<li>", "</li>"), "\t<li>one</li>\r\n\t<li>two</li>\r\n");
    EXPECT_EQ(WrapLines("a\nb\n", "[", "]", "\n"), "[a]\n[b]\n");
}

TEST(TextTransform, ComposeSnippetPutsTakenTextAtTheMark) {
    TSnippet s = ComposeSnippet("<b>|</b>", "abc");
    EXPECT_EQ(s.Text, "<b>abc</b>");
    // The caret is a byte offset just past the taken text: three bytes of "<b>" plus three of
    // "abc" give 6.
    EXPECT_EQ(s.Caret, 6u);
    s = ComposeSnippet("<b>|</b>", "");
    EXPECT_EQ(s.Text, "<b></b>");
    EXPECT_EQ(s.Caret, 3u);
    s = ComposeSnippet("<ul>\r\n|</ul>", WrapLines(" a\r\nb ", "\t<li>", "</li>"));
    EXPECT_EQ(s.Text, "<ul>\r\n\t<li>a</li>\r\n\t<li>b</li>\r\n</ul>");
    EXPECT_EQ(s.Text.substr(s.Caret), "</ul>");
    // With no "|" mark the taken text is appended and the caret lands at the end, 7 plus 1 giving
    // 8.
    s = ComposeSnippet("no mark", "x");
    EXPECT_EQ(s.Text, "no markx");
    EXPECT_EQ(s.Caret, 8u);
}

TEST(TextTransform, WordAtFindsTheWordAroundAnOffset) {
    const std::string t = "foo bar_1 (привет)";
    auto word = [&](std::size_t at) {
        const TByteRange r = WordAt(t, at);
        return t.substr(r.Start, r.End - r.Start);
    };
    EXPECT_EQ(word(0), "foo");
    EXPECT_EQ(word(3), "foo");  // just after the word
    EXPECT_EQ(word(6), "bar_1");
    // Offsets are in bytes: "foo bar_1 (" is 11 bytes, so 13 falls inside the two-byte Cyrillic
    // letters.
    EXPECT_EQ(word(13), "привет");
    // At offset 10 there is a space before and "(" after, so no word touches it.
    EXPECT_TRUE(WordAt(t, 10).Empty());
    EXPECT_EQ(ClosingBracket('('), ')');
    EXPECT_EQ(ClosingBracket('x'), 0);
}
