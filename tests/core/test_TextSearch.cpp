#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/uTextSearch.h"

using namespace penwick;

namespace {

struct Flags {
    bool regular = false, matchCase = false, wholeWord = false;
};

// Every match of the pattern in the text, each as its matched text.
std::vector<std::string> matches(const std::string& pattern, const std::string& text, Flags f = {}) {
    TTextSearcher s({pattern, f.regular, f.matchCase, f.wholeWord});
    std::vector<std::string> out;
    ForEachMatch(s, text, 0, text.size(), [&](const TMatchRange& m) {
        out.push_back(text.substr(m.Start, m.End - m.Start));
        return true;
    });
    return out;
}

std::string replaceAll(const std::string& pattern, const std::string& text, const std::string& with, Flags f = {},
                       const std::string& lineBreak = "\r\n") {
    TTextSearcher s({pattern, f.regular, f.matchCase, f.wholeWord});
    const TReplaceAllResult r = ReplaceAllIn(s, text, 0, text.size(), with, lineBreak);
    if (!r.Matches) return text;
    return text.substr(0, r.Start) + r.Text + text.substr(r.End);
}

using V = std::vector<std::string>;

}  // namespace

TEST(TextSearch, PlainEngineFoldsCaseOneToOneAndKeepsWholeWords) {
    struct Case {
        const char* pattern;
        const char* text;
        Flags flags;
        V expected;
    } cases[] = {
        {"abc", "ABC abc aBc", {}, {"ABC", "abc", "aBc"}},
        {"abc", "ABC abc aBc", {false, true}, {"abc"}},
        {"äöü", "ÄÖÜ äöü", {}, {"ÄÖÜ", "äöü"}},
        {"мир", "МИР Мир", {}, {"МИР", "Мир"}},
        // The Kelvin sign folds to k, so an ASCII "k" finds it.
        {"ok", "OK o\u212A", {}, {"OK", "o\u212A"}},
        // Simple folding: sharp s does not become "ss".
        {"strasse", "straße STRASSE", {}, {"STRASSE"}},
        {"cat", "cat concat cat_x cate caté (cat)", {false, false, true}, {"cat", "cat"}},
        {"über", "über xüber über1 über", {false, false, true}, {"über", "über"}},
        {"\\n", "a\\nb\nc", {}, {"\\n"}},  // a plain search text is taken as typed
        {"aa", "aaaaa", {}, {"aa", "aa"}},
        {"", "abc", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(matches(c.pattern, c.text, c.flags), c.expected) << c.pattern << " in " << c.text;
}

TEST(TextSearch, ExpressionsWorkPerLineForEveryLineBreakStyle) {
    const Flags re{true};
    struct Case {
        const char* pattern;
        const char* text;
        Flags flags;
        V expected;
    } cases[] = {
        {"a\\nb", "a\r\nb a\nb a\rb", re, {"a\r\nb", "a\nb", "a\rb"}},
        {"^\\w+$", "one\rtwo\r\nthree\nfour", re, {"one", "two", "three", "four"}},
        {"x.y", "x\ry x\ny xzy", re, {"xzy"}},
        {"[^\\n]+", "ab\r\ncd", re, {"ab", "cd"}},
        {"é+", "ÉÉé", re, {"ÉÉé"}},
        {"é+", "ÉÉé", {true, true}, {"é"}},
        {"\\w+", "día ürün", re, {"día", "ürün"}},
        {"ab|abc", "abc abcd", {true, false, true}, {"abc"}},  // "ab" is not a whole word there
        {"\\Q\\n\\E", "x\\ny", re, {"\\n"}},
    };
    for (const auto& c : cases) EXPECT_EQ(matches(c.pattern, c.text, c.flags), c.expected) << c.pattern;
}

TEST(TextSearch, EmptyMatchesAlwaysMoveOn) {
    const Flags re{true};
    struct Case {
        const char* pattern;
        const char* text;
        const char* with;
        const char* expected;
    } cases[] = {
        {"x*", "abc", "-", "-a-b-c-"},
        {"x*", "axxb", "-", "-a-b-"},
        {"^", "a\r\nb\nc", ">", ">a\r\n>b\n>c"},
        {"$", "a\r\nb\rc", "<", "a<\r\nb<\rc<"},
        {"\\b", "ab cd", "|", "|ab| |cd|"},
        {"(?=a)", "aa", "-", "-a-a"},
    };
    for (const auto& c : cases) EXPECT_EQ(replaceAll(c.pattern, c.text, c.with, re), c.expected) << c.pattern;
}

TEST(TextSearch, ReplacementSyntax) {
    const Flags re{true};
    struct Case {
        const char* pattern;
        const char* text;
        const char* with;
        const char* expected;
    } cases[] = {
        {"(\\w+)=(\\w+)", "a=b", "$2=$1", "b=a"},
        {"(\\w+)=(\\w+)", "a=b", "${2}0${1}", "b0a"},
        {"(\\w+)=(\\w+)", "a=b", "\\2\\1\\0", "baa=b"},
        {"(\\w+)", "ab", "$$1 costs $0", "$1 costs ab"},
        {"(a)", "a", "$12", "a2"},  // no group 12: group 1, then "2"
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "abcdefghij", "$10$1", "ja"},
        {"(a)|(b)", "b", "[$1][$2]", "[][b]"},
        {"b", "abc", "\\n", "a\r\nc"},
        {"b", "abc", "\\t\\\\\\q", "a\t\\\\qc"},
        {"b", "abc", "$", "a$c"},
    };
    for (const auto& c : cases) EXPECT_EQ(replaceAll(c.pattern, c.text, c.with, re), c.expected) << c.with;
    // A line break inserted by "\n" takes the page's style; a plain replacement is taken as typed.
    EXPECT_EQ(replaceAll("b", "abc", "\\n", re, "\n"), "a\nc");
    EXPECT_EQ(replaceAll("b", "abc", "$1\\n", {}), "a$1\\nc");
}

TEST(TextSearch, ReplaceAllNeverSearchesItsOwnReplacements) {
    EXPECT_EQ(replaceAll("a", "aXa", "aa"), "aaXaa");
    EXPECT_EQ(replaceAll("ab", "abab", "abab"), "abababab");
    EXPECT_EQ(replaceAll("a+", "aa b a", "<$0>", {true}), "<aa> b <a>");

    // Matches that already read as their replacement are not counted as replaced.
    TTextSearcher s({"cat", false, false, false});
    const std::string text = "cat Cat CAT cat";
    const TReplaceAllResult r = ReplaceAllIn(s, text, 0, text.size(), "cat", "\n");
    EXPECT_EQ(r.Matches, 4u);
    EXPECT_EQ(r.Replaced, 2u);
    EXPECT_EQ(text.substr(0, r.Start) + r.Text + text.substr(r.End), "cat cat cat cat");
}

TEST(TextSearch, ScopeLimitsMatchesButNotContext) {
    const std::string text = "foo foo foo";
    TTextSearcher s({"foo", false, false, true});
    // Inside [2, 9): the middle "foo" only; the one cut at 9 is not a match.
    std::vector<TMatchRange> got;
    ForEachMatch(s, text, 2, 9, [&](const TMatchRange& m) {
        got.push_back(m);
        return true;
    });
    EXPECT_EQ(got, (std::vector<TMatchRange>{{4, 7}}));
    // Backwards: the last match wholly before the offset.
    EXPECT_EQ(FindLastBefore(s, text, 0, 10), (TMatchRange{4, 7}));
    EXPECT_EQ(FindLastBefore(s, text, 0, 3), (TMatchRange{0, 3}));
    EXPECT_EQ(FindLastBefore(s, text, 1, 3), std::nullopt);
    // Far back, past the first window of the backward walk.
    const std::string far = "needle" + std::string(100000, 'x') + "\n" + std::string(50000, 'y');
    TTextSearcher n({"needle", false, true, false});
    EXPECT_EQ(FindLastBefore(n, far, 0, far.size()), (TMatchRange{0, 6}));
    // "$" at a scope end inside a line is not an end of line.
    TTextSearcher eol({"b$", true, false, false});
    EXPECT_EQ(eol.Find("abc\nab", 0, 2), std::nullopt);
    EXPECT_EQ(eol.Find("abc\nab", 0, 6), (TMatchRange{5, 6}));
}

TEST(TextSearch, InvalidExpressionsReportMessageAndPosition) {
    struct Case {
        const char* pattern;
        long position;
    } cases[] = {
        {"(ab", 3},
        {"a[b", 3},
        {"x{2,1}", 5},
        {"ä(", 2},     // characters, not bytes
        {"\\n(", 3},   // the position in the text typed, not in the engine's form
        {"[\\n](", 5},

    };
    for (const auto& c : cases) {
        try {
            TTextSearcher s({c.pattern, true, false, false});
            ADD_FAILURE() << c.pattern << " compiled";
        } catch (const ESearchError& e) {
            EXPECT_EQ(e.Position(), c.position) << c.pattern << ": " << e.what();
            EXPECT_FALSE(std::string(e.what()).empty());
            EXPECT_NE(SearchErrorText(e).find(std::to_string(c.position + 1)), std::string::npos) << SearchErrorText(e);
        }
    }
    // Whole words do not move the position.
    try {
        TTextSearcher s({"ab(", true, false, true});
        ADD_FAILURE() << "compiled";
    } catch (const ESearchError& e) {
        EXPECT_EQ(e.Position(), 3);
    }
    // An open quote runs to the end, whole words or not.
    EXPECT_EQ(matches("\\Qa(", "a( xa(", {true, false, true}), V{"a("});
    // The same text is fine for the plain engine.
    EXPECT_EQ(matches("(ab", "x(aby"), V{"(ab"});
}

TEST(TextSearch, CatastrophicBacktrackingEndsWithAnError) {
    const std::string line = std::string(5000, 'a') + "!";
    for (const char* pattern : {"(a+)+$", "(a|aa)+$", "^(\\w+\\s?)*$"}) {
        TTextSearcher s({pattern, true, true, false});
        EXPECT_THROW(ForEachMatch(s, line, 0, line.size(), [](const TMatchRange&) { return true; }), ESearchError)
            << pattern;
    }
    // A deeply nested but harmless expression on a long line still works.
    TTextSearcher ok({"(a)+!", true, true, false});
    EXPECT_EQ(ExtractMatches(ok, line).size(), 1u);
}

TEST(TextSearch, ExtractCountsMatchesNotLines) {
    TTextSearcher s({"b\\nc|x", true, false, false});
    EXPECT_EQ(ExtractMatches(s, "ab\r\ncd x"), (V{"b\r\nc", "x"}));
}

TEST(TextSearch, HistoryKeepsOneEntryPerTextWhateverItsCase) {
    std::vector<std::string> h;
    for (const char* t : {"one", "two", "ONE", "", "Straße", "STRASSE", "straße"}) PutInHistory(h, t);
    EXPECT_EQ(h, (V{"straße", "STRASSE", "ONE", "two"}));

    std::vector<std::string> many;
    for (int i = 1; i <= 11; ++i) PutInHistory(many, "t" + std::to_string(i));
    const std::string stored = JoinHistory(many);
    EXPECT_EQ(SplitHistory(stored).size(), 10u);
    EXPECT_EQ(SplitHistory(stored).front(), "t11");
    EXPECT_EQ(SplitHistory(stored).back(), "t2");
    EXPECT_EQ(SplitHistory("a\r\n\r\nb\n"), (V{"a", "b"}));
}

// A walk in slices, with a short look-ahead, reports exactly what one pass over the whole text
// does: no match counted twice at a slice's edge, none lost, and empty matches still move on.
TEST(TextSearch, WalkInSlicesSeesWhatOnePassSees) {
    struct Case {
        const char* pattern;
        Flags flags;
        std::string text;
    };
    const std::string mixed = "aa aaa\r\nxaaay\n\nab ba\raaaa b 12x 3x 456x";
    const Case cases[] = {
        {"a", {}, mixed},
        {"aa", {}, mixed},
        {"a+", {true}, mixed},
        {"[0-9]+x", {true}, mixed},
        {"^", {true}, mixed},
        {"$", {true}, mixed},
        {"x*", {true}, mixed},
        {"\\n", {true}, mixed},
        {"b\\b", {true}, mixed},
        {"aa", {false, false, true}, mixed},
        {"A", {false, true}, mixed},
        {"é", {}, "éé é\r\néEÉ"},
        {"(?<=a)a", {true}, mixed},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> whole = matches(c.pattern, c.text, c.flags);
        for (std::size_t slice : {1, 2, 3, 5, 64}) {
            TTextSearcher s({c.pattern, c.flags.regular, c.flags.matchCase, c.flags.wholeWord});
            TMatchWalk walk(6);
            std::vector<std::string> seen;
            int steps = 0;
            while (walk.Step(s, c.text, slice, [&](const TMatchRange& m) {
                seen.push_back(c.text.substr(m.Start, m.End - m.Start));
            }))
                ASSERT_LT(++steps, 1000) << c.pattern;
            EXPECT_EQ(seen, whole) << c.pattern << " slice " << slice;
            EXPECT_EQ(walk.Count(), whole.size()) << c.pattern;
            EXPECT_TRUE(walk.Done());
            EXPECT_FALSE(walk.Step(s, c.text, slice, [](const TMatchRange&) {}));
        }
    }
}

// A match longer than the look-ahead that starts inside a slice is still found whole when the
// look-ahead cuts it, not counted as two pieces.
TEST(TextSearch, WalkFindsAMatchTheLookAheadCutsWhole) {
    const std::string text = "x" + std::string(40, 'a') + "x";
    TTextSearcher s({"a+", true, false, false});
    TMatchWalk walk(4);
    std::vector<TMatchRange> seen;
    while (walk.Step(s, text, 2, [&](const TMatchRange& m) { seen.push_back(m); })) {
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (TMatchRange{1, 41}));
}
