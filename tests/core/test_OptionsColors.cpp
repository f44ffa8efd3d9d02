// Colour schemes in the store: which scheme a position stands for, what is written under its key,
// what loading applies, and the file filter masks.
#include <gtest/gtest.h>

#include "OptionsFakes.h"
#include "config/uColorOptions.h"

using namespace penwick;
using penwick::test::FakeHighlighterList;
using penwick::test::FakeScheme;

namespace {

const std::string kColor = std::string(kMainKey) + "Color\\";

// Text, a composite HTML document whose first inner scheme carries the position's name and filter,
// and the style sheet position that the composite's second inner scheme is found by.
class OptionsColors : public ::testing::Test {
protected:
    // Builds three list positions: position 0 is plain text, position 1 is a composite whose first
    // inner scheme holds the attributes and filter, and position 2 is the style sheet. The list is
    // attached to colors only after it is fully built, and each test starts from this same fresh
    // state.
    void SetUp() override {
        FakeScheme& text = list.Add("Text File", "Text Files (*.txt)|*.txt");
        text.AddAttribute("Space", clNone, clNone, 0);
        text.AddAttribute("Link", clNone, clBlue(), fsUnderlineBit);
        FakeScheme& html = list.Add("HTML Document", "");
        FakeScheme& inner = html.AddSubScheme("HTML Document", "HTML Documents (*.htm;*.html)|*.htm;*.html");
        inner.AddAttribute("Comment", clNone, 0x00808080, fsItalicBit);
        inner.AddAttribute("Key", clNone, 0x009D0063, fsBoldBit);
        html.AddSubScheme("Cascading Stylesheet", "");
        html.AddSubScheme("Javascript File", "");  // not in the list: skipped
        FakeScheme& css = list.Add("Cascading Stylesheet", "Cascading Stylesheets (*.css)|*.css");
        css.AddAttribute("Selector", clNone, clNavy, 0);
        colors.SetHighlighterList(&list);
    }
    static TColor clBlue() { return 0x00FF0000; }
    // Returns the composite's first inner scheme as the fake type so a test can read and change
    // its attributes; the cast relies on every inner scheme here being added through
    // FakeScheme::AddSubScheme.
    FakeScheme& innerHtml() { return static_cast<FakeScheme&>(*list.At(1).SubScheme(0)); }

    FakeHighlighterList list;
    TColorOptions colors;
};

}  // namespace

// Position 1 resolves to its inner scheme, not to the composite. Lookup by name returns the list
// position and matches case-sensitively, so the style sheet name gives 2 even though the composite
// also holds an inner scheme of that name. Indexes outside 0..2 give null or an empty key path.
TEST_F(OptionsColors, CompositesStandForTheirFirstInnerScheme) {
    EXPECT_EQ(colors.ResolveScheme(0), &list.At(0));
    EXPECT_EQ(colors.ResolveScheme(1), &innerHtml());
    EXPECT_EQ(colors.ResolveScheme(-1), nullptr);
    EXPECT_EQ(colors.ResolveScheme(3), nullptr);
    EXPECT_EQ(colors.IndexOfScheme("Cascading Stylesheet"), 2);
    EXPECT_EQ(colors.IndexOfScheme("HTML Document"), 1);
    EXPECT_EQ(colors.IndexOfScheme("html document"), -1);
    EXPECT_EQ(colors.SchemeKeyPath(1), "HKEY_CURRENT_USER\\Software\\Vantrell\\Penwick3\\Color\\HTML Document\\");
    EXPECT_EQ(colors.SchemeKeyPath(7), "");
    EXPECT_EQ(colors.FilterMasks(1), "*.htm;*.html");

    // With no list attached nothing resolves, and Save writes no Color key at all.
    TColorOptions withoutList;
    EXPECT_EQ(withoutList.ResolveScheme(0), nullptr);
    withoutList.Save();  // nothing to save, nothing to fail
    EXPECT_FALSE(TRegistryEx().KeyExists(kColor));
}

// Saving position 1 writes one subkey per attribute of the inner scheme, each with integer
// Background, Foreground and Style values, plus the inner scheme's full filter text as
// DefaultFilter on the scheme's own key.
TEST_F(OptionsColors, SaveSchemeWritesAttributesAndTheFilter) {
    colors.SaveScheme(1);
    TRegistryEx reg;
    ASSERT_TRUE(reg.OpenKey(kColor + "HTML Document\\Key", false));
    EXPECT_EQ(reg.ReadInteger("Background"), clNone);
    EXPECT_EQ(reg.ReadInteger("Foreground"), 0x009D0063);
    EXPECT_EQ(reg.ReadInteger("Style"), fsBoldBit);
    ASSERT_TRUE(reg.OpenKey(kColor + "HTML Document", false));
    EXPECT_EQ(reg.ReadString("DefaultFilter"), "HTML Documents (*.htm;*.html)|*.htm;*.html");
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Comment", "Key"}));
}

// Comment gets only a Foreground and a text Style, and Selector gets a Background and a Style;
// every value not written here must keep the fixture's setting.
TEST_F(OptionsColors, LoadSchemeAppliesOnlyWhatIsStoredAndFollowsTheInnerSchemes) {
    TRegistryEx reg;
    ASSERT_TRUE(reg.OpenKey(kColor + "HTML Document\\Comment", true));
    reg.WriteIntegerValue("Foreground", clRed);
    reg.WriteText("Style", "bold");  // mistyped: ignored
    ASSERT_TRUE(reg.OpenKey(kColor + "Cascading Stylesheet\\Selector", true));
    reg.WriteIntegerValue("Background", clWhite);
    reg.WriteIntegerValue("Style", fsBoldBit | fsStrikeOutBit);
    reg.CloseKey();

    // Loading position 1 also reaches position 2 through the composite's second inner scheme, so
    // list.At(2) changes too, while the inner scheme whose name is not in the list is passed over.
    colors.LoadScheme(1);
    auto& comment = innerHtml().Attr(0);
    EXPECT_EQ(comment.Foreground(), clRed);
    EXPECT_EQ(comment.Background(), clNone);
    // The text Style is not read as a style, so the fixture's italic stays.
    EXPECT_EQ(comment.StyleBits(), fsItalicBit);
    EXPECT_EQ(innerHtml().Attr(1).Foreground(), 0x009D0063);  // no key of its own: unchanged
    auto& selector = list.At(2).Attr(0);
    EXPECT_EQ(selector.Background(), clWhite);
    EXPECT_EQ(selector.Foreground(), clNavy);
    EXPECT_EQ(selector.StyleBits(), fsBoldBit | fsStrikeOutBit);
}

// Save and Load without a position cover every position; each value is set to black between the
// two calls so that only a real reload can bring the saved value back.
TEST_F(OptionsColors, GroupSaveThenLoadRoundTripsEveryScheme) {
    list.At(0).Attr(1).SetForeground(0x00112233);
    innerHtml().Attr(0).SetStyleBits(fsBoldBit | fsUnderlineBit);
    list.At(2).Attr(0).SetBackground(0x00445566);
    colors.Save();

    list.At(0).Attr(1).SetForeground(clBlack);
    innerHtml().Attr(0).SetStyleBits(0);
    list.At(2).Attr(0).SetBackground(clBlack);
    colors.Load();
    EXPECT_EQ(list.At(0).Attr(1).Foreground(), 0x00112233);
    EXPECT_EQ(innerHtml().Attr(0).StyleBits(), fsBoldBit | fsUnderlineBit);
    EXPECT_EQ(list.At(2).Attr(0).Background(), 0x00445566);
}

// Setting masks rewrites both the part in parentheses and the part after the bar, and repeating
// the call gives the same text instead of stacking the masks.
TEST_F(OptionsColors, SetFilterMasksIsStableAndStoredFiltersOverride) {
    colors.SetFilterMasks(0, "*.txt;*.log");
    EXPECT_EQ(list.At(0).Filter(), "Text Files (*.txt;*.log)|*.txt;*.log");
    colors.SetFilterMasks(0, "*.txt;*.log");
    EXPECT_EQ(list.At(0).Filter(), "Text Files (*.txt;*.log)|*.txt;*.log");
    EXPECT_EQ(colors.FilterMasks(0), "*.txt;*.log");

    // A filter with no bar-separated mask part yields empty masks.
    list.At(2).SetFilter("no masks at all");
    EXPECT_EQ(colors.FilterMasks(2), "");

    // The stored DefaultFilter for position 0 carries the new masks, so reloading filters restores
    // them after the hand reset; position 2 has nothing stored and keeps its hand-set text.
    colors.SaveScheme(0);
    list.At(0).SetFilter("Text Files (*.txt)|*.txt");
    colors.LoadDefaultFilters();  // only "Text File" has a key
    EXPECT_EQ(list.At(0).Filter(), "Text Files (*.txt;*.log)|*.txt;*.log");
    EXPECT_EQ(list.At(2).Filter(), "no masks at all");
}
