// Our own tokenizer: what carries over a line break, and restyling from any line start with the
// state the line above ended in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/uCustomTokenizer.h"

using namespace penwick;

namespace {

TCustomSyntax cLike() {
    TCustomSyntax s;
    s.LineComments = {"//"};
    s.BlockComments = {{"/*", "*/"}, {"{", "}"}};
    s.Escape = '\\';
    s.Keywords = "begin end";
    return s;
}

std::string styleText(const TCustomTokenizer& t, const std::string& text, int state = 0,
                      std::vector<int>* lineStates = nullptr) {
    std::string styles(text.size(), '\0');
    t.Style(text, state, reinterpret_cast<unsigned char*>(styles.data()), [&](std::size_t, int s) {
        if (lineStates) lineStates->push_back(s);
    });
    for (char& c : styles) c = static_cast<char>('0' + c);
    return styles;
}

}  // namespace

TEST(CustomTokenizer, TokensOfALine) {
    const TCustomSyntax s = cLike();
    const TCustomTokenizer t(s);
    // keyword, number, string with an escaped quote, line comment
    EXPECT_EQ(styleText(t, "BEGIN 42 'a\\'b' // x"), "44444033022222201111");
    // A number glued to letters is a word; a keyword inside a longer word is none.
    EXPECT_EQ(styleText(t, "x86 ending"), "0000000000");
}

// Extra word characters join names, not operators standing alone: "<< DUP >>" has two symbol pairs.
TEST(CustomTokenizer, ExtraWordCharactersMakeNoWordOfOperatorsAlone) {
    TCustomSyntax s;
    s.IdentChars = "->";
    s.Keywords = "DUP ->STR";
    s.CaseSensitive = true;
    const TCustomTokenizer t(s);
    EXPECT_EQ(styleText(t, "<< DUP >> R->B ->STR -> 5"), "6604440660000004444406603");
}

TEST(CustomTokenizer, BlockCommentsCarryOverLineBreaksOfEveryKind) {
    const TCustomSyntax s = cLike();
    const TCustomTokenizer t(s);
    std::vector<int> states;
    const std::string text = "a /* one\r\ntwo\rthree */ end\n{ x\n} 7";
    const std::string styles = styleText(t, text, 0, &states);
    EXPECT_EQ(states, (std::vector<int>{1, 1, 0, 2, 0}));
    EXPECT_EQ(styles.substr(text.find("two"), 3), "111");
    EXPECT_EQ(styles.substr(text.find("end"), 3), "444");
    EXPECT_EQ(styles.substr(text.find("} 7")), "103");

    // Restyling from the third line with the state the second ended in gives the same styles.
    const std::size_t third = text.find("three");
    EXPECT_EQ(styleText(t, text.substr(third), states[1]), styles.substr(third));
}

TEST(CustomTokenizer, StringsEndAtTheLineUnlessTheyMaySpanLines) {
    TCustomSyntax s = cLike();
    const TCustomTokenizer oneLine(s);
    std::vector<int> states;
    EXPECT_EQ(styleText(oneLine, "'open\nend", 0, &states), "222220444");
    EXPECT_EQ(states.back(), 0);
    s.MultiLineStrings = true;
    const TCustomTokenizer spanning(s);
    states.clear();
    EXPECT_EQ(styleText(spanning, "'open\nend' 1", 0, &states), "222222222203");
    EXPECT_EQ(states.front(), 33);  // inside the second quote kind
}

// A language that says its lines stand alone is styled only where it is shown: no opening of any
// kind may leave a state at a line's end for the next line to start from.
TEST(CustomTokenizer, LinesStandAloneWhereTheSyntaxSaysSo) {
    const std::string text =
        "/* a (* b { c <!-- d \"e 'f `g \"\"\" h\n"
        "%{ i --[[ j #| k {- l (: m ''' n @\" o\n"
        "rem p ; q -- r // s # t\n";
    int lineLocal = 0;
    for (int i = 0; i < 58; ++i) {
        const TLanguageStyle& language = LanguageStyle(i);
        if (!language.Custom() || !language.Syntax.LineLocal()) continue;
        ++lineLocal;
        const TCustomTokenizer t(language.Syntax);
        std::vector<int> states;
        styleText(t, text, 0, &states);
        EXPECT_EQ(states, std::vector<int>(3, 0)) << language.Name;
    }
    EXPECT_TRUE(LanguageStyle(0).Syntax.LineLocal());  // plain text: its links end with their line
    EXPECT_GT(lineLocal, 0);
    // Either way of carrying over makes a syntax stateful.
    TCustomSyntax s;
    EXPECT_TRUE(s.LineLocal());
    s.MultiLineStrings = true;
    EXPECT_FALSE(s.LineLocal());
    EXPECT_FALSE(cLike().LineLocal());
}
