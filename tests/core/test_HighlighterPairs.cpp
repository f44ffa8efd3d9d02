#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/uMatchPairs.h"

using penwick::MatchPairs;
using penwick::TPairMatch;
using penwick::TPairToken;

namespace {

// Pascal kinds: 3 keyword, 8 symbol; 1 stands for anything else (identifiers, strings).
const std::vector<TPairToken> kPascal = {
    {"Begin", 3},  // 0
    {"try", 3},    // 1
    {"x", 1},      // 2
    {"end", 1},    // 3: a string that reads "end" is no keyword
    {"END", 3},    // 4: closes try
    {"(", 8},      // 5
    {"(", 8},      // 6
    {")", 8},      // 7
    {")", 8},      // 8
    {"end", 3},    // 9: closes Begin
    {"repeat", 3}, // 10: never closed
    {"then", 3},   // 11: closing of "if", none before it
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
    // C++ kinds: 9 symbol, 4 keyword, 5 a string here
    const std::vector<TPairToken> tokens = {
        {"{", 9}, {"do", 4}, {"{", 9}, {"}", 5}, {"}", 9}, {"while", 4}, {"case", 4}, {"return", 4}, {"}", 9},
    };
    EXPECT_EQ(MatchPairs(tokens, 0, "C++ File").Partner, 8);
    EXPECT_EQ(MatchPairs(tokens, 4, "Java File").Partner, 2);  // the "}" string does not count
    EXPECT_EQ(MatchPairs(tokens, 5, "C# File").Partner, 1);
    // "case" has two closings: "break" is tried first, then "return"
    const TPairMatch m = MatchPairs(tokens, 6, "C++ File");
    EXPECT_EQ(m.Result, 2);
    EXPECT_EQ(m.Partner, 7);
    // the same braces carry kind 7 in JavaScript: kind 9 tokens are no pair there
    EXPECT_EQ(MatchPairs(tokens, 0, "Javascript File").Result, 0);
}

TEST(HighlighterPairs, HtmlTagsAndPhpRows) {
    const std::vector<TPairToken> tokens = {
        {"table", 16}, {"tr", 15}, {"td", 14}, {"/td", 14}, {"td", 14}, {"/td", 14}, {"/tr", 15}, {"/TABLE", 16},
    };
    EXPECT_EQ(MatchPairs(tokens, 0, "HTML Document").Partner, 7);
    EXPECT_EQ(MatchPairs(tokens, 5, "HTML Document").Partner, 4);
    EXPECT_EQ(MatchPairs(tokens, 1, "PHP File").Partner, 6);
    EXPECT_EQ(MatchPairs(tokens, 0, "Cascading Stylesheet").Result, 0);
    const std::vector<TPairToken> headings = {{"h6", 4}, {"/h6", 4}};
    EXPECT_EQ(MatchPairs(headings, 0, "PHP File").Result, 2);
}
