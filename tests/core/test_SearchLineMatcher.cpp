#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/uSearch.h"

using namespace penwick;

namespace {

struct Found {
    std::int64_t line, column;
    std::string text;
    bool operator==(const Found&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Found& f) { return o << f.line << "," << f.column << ":" << f.text; }

struct MatchRun {
    std::vector<Found> found;
    std::string text;
};

MatchRun run(const std::string& pattern, const std::string& text, bool regular = false, bool matchCase = false,
        bool whole = false, const char* replacement = nullptr) {
    TSearch s(TSearchQuery{pattern, regular, matchCase, whole}, replacement != nullptr, replacement ? replacement : "");
    MatchRun r;
    s.OnMatch = [&](const TMatch& m) { r.found.push_back({m.Line, m.Column, std::string(m.Text)}); };
    s.SetText(text);
    s.Execute();
    r.text = s.GetText();
    return r;
}

}  // namespace

TEST(SearchLineMatcher, SplitsAtEachBreakKindAndEndsAtNul) {
    using K = TLineBreakKind;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
        std::vector<K> kinds;
    };
    const Case cases[] = {
        {"empty", "", {}, {}},
        {"no break", "a", {"a"}, {K::None}},
        {"CR LF", "a\r\nb", {"a", "b"}, {K::CrLf, K::None}},
        {"CR", "a\rb\r", {"a", "b"}, {K::Cr, K::Cr}},
        {"LF", "a\n\nb\n", {"a", "", "b"}, {K::Lf, K::Lf, K::Lf}},
        {"LF CR is two", "a\n\rb", {"a", "", "b"}, {K::Lf, K::Cr, K::None}},
        {"NUL ends", std::string("a\nb\0c\nd", 7), {"a", "b"}, {K::Lf, K::None}},
        {"NUL first", std::string("\0abc", 4), {}, {}},
    };
    for (const auto& c : cases) {
        TUnixStringList l;
        l.SetText(c.text);
        std::vector<std::string> lines;
        std::vector<K> kinds;
        for (std::size_t i = 0; i < l.Count(); ++i) {
            lines.emplace_back(l.Line(i));
            kinds.push_back(l.Kind(i));
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(kinds, c.kinds) << c.name;
        // Joined again each line gets its own break back.
        const std::string upToNul = c.text.substr(0, c.text.find('\0'));
        EXPECT_EQ(l.GetText(), upToNul) << c.name;
    }
}

TEST(SearchLineMatcher, ReplacingKeepsEveryLinesOwnBreak) {
    const MatchRun r = run("x", "x1\r\nx2\nx3\rx4", false, false, false, "yy");
    EXPECT_EQ(r.text, "yy1\r\nyy2\nyy3\ryy4");
    EXPECT_EQ(r.found.size(), 4u);
    const MatchRun last = run("b", "a\r\nb", false, false, false, "c");
    EXPECT_EQ(last.text, "a\r\nc");  // no break added after the last line
}

TEST(SearchLineMatcher, ColumnsAndTextsOfOccurrences) {
    using V = std::vector<Found>;
    // Replacements never overlap; each column is where the replacement stands after those before it.
    EXPECT_EQ(run("aa", "aaaa", false, true, false, "a").found, (V{{1, 1, "aaa"}, {1, 2, "aa"}}));
    EXPECT_EQ(run("aa", "aaaa", false, true, false, "a").text, "aa");
    // Columns count characters, not bytes.
    EXPECT_EQ(run("x", "\xc3\xa9\xc3\xa9x x").found, (V{{1, 3, "\xc3\xa9\xc3\xa9x x"}, {1, 5, "\xc3\xa9\xc3\xa9x x"}}));
    EXPECT_EQ(run("x", "\xc3\xa9x\xc3\xa9x", false, true, false, "\xe2\x82\xac\xe2\x82\xac").found,
              (V{{1, 2, "\xc3\xa9\xe2\x82\xac\xe2\x82\xac\xc3\xa9x"}, {1, 5, "\xc3\xa9\xe2\x82\xac\xe2\x82\xac\xc3\xa9\xe2\x82\xac\xe2\x82\xac"}}));
    // Lines are numbered across every kind of break.
    EXPECT_EQ(run("k", "a\rb\r\nk\nk").found, (V{{3, 1, "k"}, {4, 1, "k"}}));
}

TEST(SearchLineMatcher, CaseAndWholeWordsBeyondAscii) {
    struct Case {
        const char* pattern;
        const char* text;
        bool regular, matchCase, whole;
        std::size_t count;
    };
    const Case cases[] = {
        {"ab", "x ab, ab. ab", false, false, true, 3},
        {"ab", "abc xab", false, false, true, 0},
        {"ab", "xab\nab", false, false, true, 1},  // the line's last byte, then the next line
        {"caf", "caf\xc3\xa9", false, false, true, 0},   // "é" is a letter: no word ends after "caf"
        {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", false, false, false, 1},  // non-ASCII folds
        {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", false, true, false, 0},
        {"caf.", "caf\xc3\xa9", true, false, false, 1},  // "." takes a whole character
        {"^b$", "a\r\nb\rc", true, false, false, 1},
        {"a.b", "a\nb", true, false, false, 0},       // never across lines
        {"a\\s*b", "a\nb", true, false, false, 0},
        {"a\\n", "a\nb", true, false, false, 0},
        {"(?<=\\s)b", "a\nb", true, false, false, 0},   // look-behind stops at the line's start
        {"\\Ab", "a\nb", true, false, false, 1},       // every line is its own subject
        {"a\\z", "a\nba", true, false, false, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.pattern, c.text, c.regular, c.matchCase, c.whole).found.size(), c.count)
            << c.pattern << " in " << c.text;
}

TEST(SearchLineMatcher, EmptyExpressionMatchesMoveOnOneCharacterAndReplaceLiterally) {
    using V = std::vector<Found>;
    EXPECT_EQ(run("x*", "ab", true, false, false, "-").text, "-a-b-");
    EXPECT_EQ(run("^", "ab\ncd", true, false, false, "> ").text, "> ab\n> cd");
    // The replacement text is taken as it stands: no group references.
    EXPECT_EQ(run("(a)", "a", true, false, false, "$1\\1").text, "$1\\1");
    // No empty match right where a match ended; after an empty one the next character is skipped whole.
    EXPECT_EQ(run("\xc3\xa9*", "\xc3\xa9", true, false, false, "x").found, (V{{1, 1, "x"}}));
    EXPECT_EQ(run("b*", "\xc3\xa9", true, false, false, "x").found, (V{{1, 1, "x\xc3\xa9"}, {1, 3, "x\xc3\xa9x"}}));
}

TEST(SearchLineMatcher, InvalidExpressionIsAnError) {
    EXPECT_THROW(TSearch(TSearchQuery{"a(", true, false, false}, false, ""), ESearchError);
}

// A search finds its lines around each match instead of splitting the text: over texts of every
// mix of breaks (CR, LF, CR LF, none at the end, empty lines) it reports what matching each line
// of the split text on its own reports, for patterns that match at line starts and ends, match
// empty, or match a break in the whole text.
TEST(SearchLineMatcher, LinesFoundAroundMatchesAreTheSplitLines) {
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    const char* pieces[] = {"a", "b", " ", "\r", "\n", "\r\n", "\xc3\xa9", "ab"};
    std::vector<std::string> texts = {"", "a", "\n", "\r", "\r\n", "a\n", "a\r", "\na", "\n\n", "\r\r\n\n", "ab\r\nba\rab\nb"};
    for (int i = 0; i < 400; ++i) {
        std::string t;
        for (std::uint32_t k = next() % 24; k > 0; --k) t += pieces[next() % 8];
        texts.push_back(t);
    }
    struct Query {
        const char* pattern;
        bool regular;
    };
    for (const Query q : {Query{"a", false}, Query{"ab", false}, Query{"B", false}, Query{"\xc3\x89", false},
                          Query{"^a", true}, Query{"b$", true}, Query{"a|b ", true}, Query{"x*", true}, Query{"^", true},
                          Query{"$", true}, Query{"\\s", true}, Query{"b\\b", true}}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(q.pattern) + " in \"" + text + "\"");
            TUnixStringList lines;
            lines.SetText(text);
            std::vector<Found> expected;
            TTextSearcher searcher(TSearchQuery{q.pattern, q.regular, false, false});
            for (std::size_t i = 0; i < lines.Count(); ++i) {
                const std::string_view line = lines.Line(i);
                ForEachMatch(searcher, line, 0, line.size(), [&](const TMatchRange& m) {
                    // Characters before the match: every byte that does not continue a UTF-8 sequence.
                    std::int64_t column = 1;
                    for (std::size_t b = 0; b < m.Start; ++b) column += (static_cast<unsigned char>(line[b]) & 0xC0) != 0x80;
                    expected.push_back({static_cast<std::int64_t>(i) + 1, column, std::string(line)});
                    return true;
                });
            }
            EXPECT_EQ(run(q.pattern, text, q.regular).found, expected);
        }
    }
}
