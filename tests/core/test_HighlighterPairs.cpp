#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "documents/uLexerStyles.h"
#include "documents/uMatchPairs.h"

using penwick::MatchPairs;
using penwick::TPairMatch;
using penwick::TPairToken;

namespace {

namespace K = penwick::lexstyle::pairkind;
// A kind no row uses: identifiers, strings.
constexpr int kOther = 1;

const std::vector<TPairToken> kPascal = {
    {"Begin", K::pascal::Keyword},   // 0
    {"try", K::pascal::Keyword},     // 1
    {"x", kOther},                   // 2
    {"end", kOther},                 // 3: a string that reads "end" is no keyword
    {"END", K::pascal::Keyword},     // 4: closes try
    {"(", K::pascal::Symbol},        // 5
    {"(", K::pascal::Symbol},        // 6
    {")", K::pascal::Symbol},        // 7
    {")", K::pascal::Symbol},        // 8
    {"end", K::pascal::Keyword},     // 9: closes Begin
    {"repeat", K::pascal::Keyword},  // 10: never closed
    {"then", K::pascal::Keyword},    // 11: closing of "if", none before it
};

}  // namespace

TEST(HighlighterPairs, PascalNestingAcrossRowsSharingAClosing) {
    struct Case {
        std::size_t caret;
        int result;
        std::ptrdiff_t partner;
    } cases[] = {
        {0, 2, 9}, {1, 2, 4}, {4, -2, 1}, {9, -2, 0}, {5, 2, 8}, {6, 2, 7}, {7, -2, 6}, {8, -2, 5},
        {2, 0, -1}, {3, 0, -1}, {10, 1, -1}, {11, -1, -1},
    };
    for (const auto& c : cases) {
        const TPairMatch m = MatchPairs(kPascal, c.caret, "Pascal File");
        EXPECT_EQ(m.Result, c.result) << "caret " << c.caret;
        EXPECT_EQ(m.Partner, c.partner) << "caret " << c.caret;
    }
    EXPECT_EQ(MatchPairs(kPascal, 99, "Pascal File").Result, 0);
    EXPECT_EQ(MatchPairs(kPascal, 0, "Python File").Result, 0);  // a language without pairs
}

TEST(HighlighterPairs, CFamilyBracesAndKeywords) {
    using namespace K::cpp;
    const std::vector<TPairToken> tokens = {
        {"{", Symbol},      {"do", Keyword},   {"{", Symbol},      {"}", String}, {"}", Symbol},
        {"while", Keyword}, {"case", Keyword}, {"return", Keyword}, {"}", Symbol},
    };
    EXPECT_EQ(MatchPairs(tokens, 0, "C++ File").Partner, 8);
    EXPECT_EQ(MatchPairs(tokens, 4, "Java File").Partner, 2);  // the "}" string does not count
    EXPECT_EQ(MatchPairs(tokens, 5, "C# File").Partner, 1);
    // "case" has two closings: "break" is tried first, then "return"
    const TPairMatch m = MatchPairs(tokens, 6, "C++ File");
    EXPECT_EQ(m.Result, 2);
    EXPECT_EQ(m.Partner, 7);
    // JavaScript braces carry a kind of their own: C++ symbols are no pair there
    EXPECT_EQ(MatchPairs(tokens, 0, "Javascript File").Result, 0);
}

TEST(HighlighterPairs, HtmlTagsAndPhpRows) {
    using namespace K::html;
    const std::vector<TPairToken> tokens = {
        {"table", Table},  {"tr", TableRow},   {"td", TableCell}, {"/td", TableCell},
        {"td", TableCell}, {"/td", TableCell}, {"/tr", TableRow}, {"/TABLE", Table},
    };
    EXPECT_EQ(MatchPairs(tokens, 0, "HTML Document").Partner, 7);
    EXPECT_EQ(MatchPairs(tokens, 5, "HTML Document").Partner, 4);
    EXPECT_EQ(MatchPairs(tokens, 1, "PHP File").Partner, 6);
    EXPECT_EQ(MatchPairs(tokens, 0, "Cascading Stylesheet").Result, 0);
    const std::vector<TPairToken> headings = {{"h6", Tag}, {"/h6", Tag}};
    EXPECT_EQ(MatchPairs(headings, 0, "PHP File").Result, 2);
}

// The scanner over text: the token at the caret (or just before it) and its partner, marked here
// with "[ ]"; a token inside a comment (what `skip` says) is no token.
TEST(HighlighterPairs, ScannerFindsThePairAroundTheCaret) {
    struct Case {
        const char* Name;
        std::string Text;  // "|" marks the caret
        std::string Language, Marked;
    };
    const std::vector<Case> cases = {
        {"keyword to keyword", "|Begin x; end.", "Pascal File", "[Begin] x; [end]."},
        {"caret after the closing", "begin x; end|.", "Pascal File", "[begin] x; [end]."},
        {"nesting", "begin (a(|b)) end", "Pascal File", "begin (a[(]b[)]) end"},
        {"a commented end does not count", "|begin {end} end", "Pascal File", "[begin] {end} [end]"},
        {"alone", "|begin x", "Pascal File", "[begin] x"},
        {"no pair token at the caret", "begin x| end", "Pascal File", "begin x end"},
        {"closing tags with their slash", "<|b>x</b>", "HTML Document", "<[b]>x<[/b]>"},
        {"not in a word", "beginner| end", "Pascal File", "beginner end"},
    };
    for (const auto& c : cases) {
        // A prefix before the window: offsets are the text's, not the window's.
        std::string text = "xx " + c.Text;
        const std::size_t caret = text.find('|');
        text.erase(caret, 1);
        // Comments are what the braces enclose, as a highlighter would say.
        auto inComment = [&text](std::size_t pos) {
            const std::size_t open = text.rfind('{', pos);
            return open != std::string::npos && text.find('}', open) > pos;
        };
        const std::size_t from = 3;
        const auto spans = penwick::FindPairAtCaret(std::string_view(text).substr(from), from, caret,
                                                    penwick::PairRows(c.Language), inComment);
        std::string marked = text;
        std::vector<std::pair<std::size_t, char>> marks;
        if (spans.Result != 0) marks = {{spans.Start, '['}, {spans.End, ']'}};
        if (spans.HasPartner) marks.insert(marks.end(), {{spans.PartnerStart, '['}, {spans.PartnerEnd, ']'}});
        std::sort(marks.begin(), marks.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (const auto& [at, ch] : marks) marked.insert(at, 1, ch);
        EXPECT_EQ(marked, "xx " + c.Marked) << c.Name;
    }
}
