// The colour table of the built-in languages: each style number a lexer paints belongs to at most
// one attribute, and no attribute claims a number the lexers never paint.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "documents/uLanguageStyles.h"

using namespace penwick;

namespace {

constexpr int kLanguages = 58;
// The editor control keeps 32..39 for its own styles (default text, line numbers, brace
// highlights, ...); a lexer numbers around them, so an attribute there would recolour those.
constexpr int kFirstControlStyle = 32, kLastControlStyle = 39;

// Every style number painted twice within one language, as "style: first attribute, second".
std::vector<std::string> overlaps(const TLanguageStyle& lang, bool embedded) {
    std::map<int, std::string> owner;
    std::vector<std::string> out;
    for (const TAttrDef& a : lang.Attributes)
        for (int style : embedded ? a.HtmlStyles : a.Styles) {
            const auto [it, fresh] = owner.emplace(style, a.Name);
            if (!fresh) out.push_back(std::to_string(style) + ": " + it->second + ", " + a.Name);
        }
    return out;
}

}  // namespace

TEST(LanguageStyles, EachStyleHasOneAttributeAndALexerNumber) {
    ASSERT_EQ(LanguageStyle(kLanguages - 1).Name, "RSL File");  // the table's length as this test knows it
    for (int i = 0; i < kLanguages; ++i) {
        const TLanguageStyle& lang = LanguageStyle(i);
        SCOPED_TRACE(lang.Name);
        EXPECT_EQ(overlaps(lang, false), std::vector<std::string>{});
        EXPECT_EQ(overlaps(lang, true), std::vector<std::string>{});
        for (const TAttrDef& a : lang.Attributes) {
            for (int style : a.Styles) {
                if (lang.Custom()) {
                    EXPECT_TRUE(style >= csDefault && style < csCount) << a.Name << " " << style;
                } else {
                    EXPECT_TRUE(style >= 0 && style <= 255) << a.Name << " " << style;
                    EXPECT_FALSE(style >= kFirstControlStyle && style <= kLastControlStyle) << a.Name << " " << style;
                }
            }
            for (int style : a.HtmlStyles)
                EXPECT_TRUE((style >= 0 && style < kFirstControlStyle) || (style > kLastControlStyle && style <= 255))
                    << a.Name << " " << style;
        }
    }
}
