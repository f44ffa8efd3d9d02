// Every stored value of every option group: its name, type and default as a fresh profile writes
// them, and a round trip of non-default values through the store.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "base/uPaths.h"
#include "config/uApplicationOptions.h"

using namespace penwick;

namespace {

// As a row's expected value, Absent means the store must not hold that name at all. For the
// AutoCorrect item rows it is the default, because a fresh profile writes no items.
struct Absent {
    bool operator==(const Absent&) const = default;
};
// How a value sits in the store: a dword (booleans 1 or 0, integers, colours), a text, a font text
// or an eight-byte real.
using Stored = std::variant<Absent, std::int32_t, std::string, TFontRec, double>;

// One stored value, with where it lives, what a fresh profile writes (def), a non-default value
// (other) and how to put that value into the options. Rows with a null `set` only check values
// that another row's setter produces, such as the AutoCorrect items.
struct Row {
    std::string key;  // below the main key, "" for the main key itself
    std::string name;
    Stored def;
    Stored other;
    std::function<void(TApplicationOptions&)> set;  // puts `other` into the group; empty: none
};

// Builds a Row from a group accessor and that group's setter, so each table line names the value
// only once. G is the group type, P the setter's parameter type and V the literal type. Because
// def and other share V, both literals must be of the same type.
template <class G, class P, class V>
Row row(const char* key, const char* name, V def, V other, G& (TApplicationOptions::*group)(), void (G::*setter)(P)) {
    // Booleans become the dword 1 or 0 they are stored as, and C strings become std::string.
    // Anything else (integers, colours, doubles, TFontRec) goes into the variant as it is.
    auto toStored = [](const V& v) -> Stored {
        if constexpr (std::is_same_v<V, bool>)
            return std::int32_t(v ? 1 : 0);
        else if constexpr (std::is_same_v<V, const char*>)
            return std::string(v);
        else
            return v;
    };
    // The lambda copies group, setter and other, so it stays valid after row returns. When called,
    // it fetches the group from the given root and passes `other`, converted from V to P, to the
    // setter.
    return {key, name, toStored(def), toStored(other), [=](TApplicationOptions& o) { ((o.*group)().*setter)(other); }};
}

using A = TApplicationOptions;
using Gen = TGeneralOptions;
using Ed = TEditorOptions;
using Gut = TGutterOptions;
using Hex = THexEditorOptions;
using Con = TConsoleOptions;
using Sea = TSearchOptions;
using Prn = TPrintOptions;
using Aco = TAutoCorrectorOptions;
using Spl = TSpellOptions;

// One non-default font shared by every font row, so each group's Font value must change from its
// own default to this same text.
const TFontRec kOtherFont{"DejaVu Sans Mono", 13, {true, true, false, true}, 0x00336699, 204};

// The rows are built afresh on each call. Their order matters only where a setter depends on an
// earlier one, as the print unit does before the margins, because the round-trip test runs the
// setters in table order.
std::vector<Row> allValues() {
    std::vector<Row> r = {
        row("", "location", "", "/srv/penwick-data/", &A::General, &Gen::SetLocation),
        row("", "Lang", "", "/x/German.lng", &A::General, &Gen::SetLang),
        row("", "SchemeShortCuts", "", "Classic", &A::General, &Gen::SetSchemeShortCuts),
        row("", "Theme", "", "Dark", &A::General, &Gen::SetTheme),
        row("", "ESC", true, false, &A::General, &Gen::SetESC),
        row("", "Glue", false, true, &A::General, &Gen::SetGlue),
        row("", "AutoBak", false, true, &A::General, &Gen::SetAutoBak),
        row("", "AutoCharset", true, false, &A::General, &Gen::SetAutoCharset),
        row("", "OpenLastFile", false, true, &A::General, &Gen::SetOpenLastFile),
        row("", "SavePos", true, false, &A::General, &Gen::SetSavePos),
        row("", "OnlyOne", true, false, &A::General, &Gen::SetOnlyOne),
        row("", "ToTray", false, true, &A::General, &Gen::SetToTray),
        row("", "TabCloseButton", true, false, &A::General, &Gen::SetTabCloseButton),
        row("", "UseDefaultFolder", false, true, &A::General, &Gen::SetUseDefaultFolder),
        row("", "DefaultFolder", "", "/home/u/docs", &A::General, &Gen::SetDefaultFolder),
        row("", "notUsedHL", "", "3-7-", &A::General, &Gen::SetNotUsedHL),
        row("", "AnsiCodePage", 0, 1251, &A::General, &Gen::SetAnsiCodePage),

        row("Editor", "CodeFolding", false, true, &A::Editor, &Ed::SetCodeFolding),
        row("Editor", "FoldingEllipse", false, true, &A::Editor, &Ed::SetFoldingEllipse),
        row("Editor", "WordWrap", false, true, &A::Editor, &Ed::SetWordWrap),
        row("Editor", "SmartTabs", true, false, &A::Editor, &Ed::SetSmartTabs),
        row("Editor", "TabsToSpaces", false, true, &A::Editor, &Ed::SetTabsToSpaces),
        row("Editor", "HiglightBracket", true, false, &A::Editor, &Ed::SetHiglightBracket),
        row("Editor", "ShowSpecialChars", false, true, &A::Editor, &Ed::SetShowSpecialChars),
        row("Editor", "AutoBrackets", false, true, &A::Editor, &Ed::SetAutoBrackets),
        row("Editor", "GroupUndo", true, false, &A::Editor, &Ed::SetGroupUndo),
        row("Editor", "Font", TFontRec{"Courier New", 10, {}, clWindowText, 1}, kOtherFont, &A::Editor, &Ed::SetFont),
        row("Editor", "Background", clWindow, 0x00102030, &A::Editor, &Ed::SetBackground),
        row("Editor", "ActiveLine", clAutomatic, 0x00E0E0FF, &A::Editor, &Ed::SetActiveLine),
        row("Editor", "CaretStyle", 0, 3, &A::Editor, &Ed::SetCaretStyle),
        row("Editor", "TabStop", 8, 4, &A::Editor, &Ed::SetTabStop),
        row("Editor", "AutoDown", false, true, &A::Editor, &Ed::SetAutoDown),
        row("Editor", "KeepCaretX", false, true, &A::Editor, &Ed::SetKeepCaretX),
        row("Editor", "RightMouseMovesCursor", true, false, &A::Editor, &Ed::SetRightMouseMovesCursor),
        row("Editor", "ShowScrollHint", true, false, &A::Editor, &Ed::SetShowScrollHint),
        row("Editor", "ScrollPastEOL", true, false, &A::Editor, &Ed::SetScrollPastEOL),
        row("Editor", "ScrollPastEOF", false, true, &A::Editor, &Ed::SetScrollPastEOF),
        row("Editor", "ScrollHalfPage", false, true, &A::Editor, &Ed::SetScrollHalfPage),
        row("Editor", "ScrollHintFollowsMouse", false, true, &A::Editor, &Ed::SetScrollHintFollowsMouse),
        row("Editor", "DisableScrollArrows", false, true, &A::Editor, &Ed::SetDisableScrollArrows),
        row("Editor", "ScrollOneLess", false, true, &A::Editor, &Ed::SetScrollOneLess),
        row("Editor", "TrimTrailingSpaces", false, true, &A::Editor, &Ed::SetTrimTrailingSpaces),
        row("Editor", "AutoIndent", true, false, &A::Editor, &Ed::SetAutoIndent),
        row("Editor", "EnhanceHomeKey", true, false, &A::Editor, &Ed::SetEnhanceHomeKey),
        row("Editor", "SmartTabDelete", true, false, &A::Editor, &Ed::SetSmartTabDelete),
        row("Editor", "TabIndent", true, false, &A::Editor, &Ed::SetTabIndent),
        row("Editor", "SelectColor", clHighlightText, clRed, &A::Editor, &Ed::SetSelectColor),
        row("Editor", "SelectBackground", clHighlight, clNavy, &A::Editor, &Ed::SetSelectBackground),
        row("Editor", "RightEghteColor", clBtnFace, clMaroon, &A::Editor, &Ed::SetRightEghteColor),
        row("Editor", "RightEghte", 80, 120, &A::Editor, &Ed::SetRightEghte),
        row("Editor", "ShowRuler", false, true, &A::Editor, &Ed::SetShowRuler),
        row("Editor", "IndentGuides", false, true, &A::Editor, &Ed::SetIndentGuides),

        row("Gutter", "Show", true, false, &A::Gutter, &Gut::SetShow),
        row("Gutter", "ZeroStart", false, true, &A::Gutter, &Gut::SetZeroStart),
        row("Gutter", "LeadingZeros", false, true, &A::Gutter, &Gut::SetLeadingZeros),
        row("Gutter", "ShowNumbers", true, false, &A::Gutter, &Gut::SetShowNumbers),
        row("Gutter", "ShowIcon", false, true, &A::Gutter, &Gut::SetShowIcon),
        row("Gutter", "Font", TFontRec{"Tahoma", 7, {}, clBtnShadow, 1}, kOtherFont, &A::Gutter, &Gut::SetFont),
        row("Gutter", "Background", clAutomatic, clSilver, &A::Gutter, &Gut::SetBackground),
        row("Gutter", "BorderStyle", 0, 2, &A::Gutter, &Gut::SetBorderStyle),

        row("HexEditor", "BytesPerLine", 16, 32, &A::HexEditor, &Hex::SetBytesPerLine),
        row("HexEditor", "BytesPerColumn", 2, 4, &A::HexEditor, &Hex::SetBytesPerColumn),
        row("HexEditor", "CaretStyle", 0, 2, &A::HexEditor, &Hex::SetCaretStyle),
        row("HexEditor", "PositionText", clWhite, 0x00010101, &A::HexEditor, &Hex::SetPositionText),
        row("HexEditor", "CursorFrame", clNavy, 0x00020202, &A::HexEditor, &Hex::SetCursorFrame),
        row("HexEditor", "Background", clWindow, 0x00030303, &A::HexEditor, &Hex::SetBackground),
        row("HexEditor", "Offset", clBtnShadow, 0x00040404, &A::HexEditor, &Hex::SetOffset),
        row("HexEditor", "ChangedText", clMaroon, 0x00050505, &A::HexEditor, &Hex::SetChangedText),
        row("HexEditor", "ChangedBackground", 0x00A8FFFF, 0x00060606, &A::HexEditor, &Hex::SetChangedBackground),
        row("HexEditor", "EvenColumn", 0x00FF6000, 0x00070707, &A::HexEditor, &Hex::SetEvenColumn),
        row("HexEditor", "PositionBackground", clMaroon, 0x00080808, &A::HexEditor, &Hex::SetPositionBackground),
        row("HexEditor", "OddColumn", 0x00FF9859, 0x00090909, &A::HexEditor, &Hex::SetOddColumn),
        row("HexEditor", "Font", TFontRec{"Courier New", 10, {.Bold = true}, clWindowText, 1}, kOtherFont,
            &A::HexEditor, &Hex::SetFont),

        row("Console", "AutoShow", false, true, &A::Console, &Con::SetAutoShow),
        row("Console", "Font", TFontRec{"MS Sans Serif", 8, {.Bold = true}, clSilver, 1}, kOtherFont, &A::Console,
            &Con::SetFont),
        row("Console", "Background", clBlack, clNavy, &A::Console, &Con::SetBackground),

        row("Template", "CaseSensitive", false, true, &A::Templates, &TTemplateOptions::SetCaseSensitive),

        row("Search", "Backwards", false, true, &A::Search, &Sea::SetBackwards),
        row("Search", "CaseSensitive", false, true, &A::Search, &Sea::SetCaseSensitive),
        row("Search", "WholeWords", false, true, &A::Search, &Sea::SetWholeWords),
        row("Search", "FromCaret", false, true, &A::Search, &Sea::SetFromCaret),
        row("Search", "SelectionOnly", false, true, &A::Search, &Sea::SetSelectionOnly),
        row("Search", "TextAtCaret", false, true, &A::Search, &Sea::SetTextAtCaret),
        row("Search", "Regular", false, true, &A::Search, &Sea::SetRegular),
        row("Search", "Text", "", "needle", &A::Search, &Sea::SetText),
        row("Search", "TextHistory", "", "needle\r\nhay", &A::Search, &Sea::SetTextHistory),
        row("Search", "ReplaceText", "", "pin", &A::Search, &Sea::SetReplaceText),
        row("Search", "ReplaceTextHistory", "", "pin\r\nnail", &A::Search, &Sea::SetReplaceTextHistory),
        row("Search", "InFolders", false, true, &A::Search, &Sea::SetInFolders),
        row("Search", "SkipBin", false, true, &A::Search, &Sea::SetSkipBin),
        row("Search", "Recurse", false, true, &A::Search, &Sea::SetRecurse),
        row("Search", "OpenedFiles", true, false, &A::Search, &Sea::SetOpenedFiles),
        row("Search", "SkipbakFiles", false, true, &A::Search, &Sea::SetSkipbakFiles),

        row("Print", "Colors", false, true, &A::Print, &Prn::SetColors),
        row("Print", "LineNumbers", false, true, &A::Print, &Prn::SetLineNumbers),
        row("Print", "LineNumbersInMargin", false, true, &A::Print, &Prn::SetLineNumbersInMargin),
        row("Print", "Highlight", true, false, &A::Print, &Prn::SetHighlight),
        row("Print", "Wrap", true, false, &A::Print, &Prn::SetWrap),
        // the unit comes before the margins, so the margins below are set in inches
        {"Print", "UnitSystem", std::int32_t(0), std::int32_t(2),
         [](A& o) { o.Print().SetUnitSystem(TUnitSystem::Inches); }},
        row("Print", "Left", 25.0, 1.25, &A::Print, &Prn::SetLeft),
        row("Print", "Right", 15.0, 0.75, &A::Print, &Prn::SetRight),
        row("Print", "Top", 25.0, 1.5, &A::Print, &Prn::SetTop),
        row("Print", "Bottom", 25.0, 1.0, &A::Print, &Prn::SetBottom),
        row("Print", "Header", 15.0, 0.5, &A::Print, &Prn::SetHeader),
        row("Print", "Footer", 15.0, 0.25, &A::Print, &Prn::SetFooter),
        row("Print", "LeftHFTextIndent", 2.0, 0.1, &A::Print, &Prn::SetLeftHFTextIndent),
        row("Print", "RightHFTextIndent", 2.0, 0.2, &A::Print, &Prn::SetRightHFTextIndent),
        row("Print", "HFInternalMargin", 0.5, 0.05, &A::Print, &Prn::SetHFInternalMargin),
        row("Print", "Gutter", 0.0, 0.3, &A::Print, &Prn::SetGutter),
        row("Print", "MirrorMargins", false, true, &A::Print, &Prn::SetMirrorMargins),

        row("AutoCorrect", "IsPlaySound", false, true, &A::AutoCorrect, &Aco::SetIsPlaySound),
        row("AutoCorrect", "IsBeep", false, true, &A::AutoCorrect, &Aco::SetIsBeep),
        row("AutoCorrect", "FilePlaySound", "", "/snd/ding.wav", &A::AutoCorrect, &Aco::SetFilePlaySound),
        row("AutoCorrect", "CorrectOnMouseDown", false, true, &A::AutoCorrect, &Aco::SetCorrectOnMouseDown),
        row("AutoCorrect", "IgnoreCase", false, true, &A::AutoCorrect, &Aco::SetIgnoreCase),
        row("AutoCorrect", "MaintainCase", false, true, &A::AutoCorrect, &Aco::SetMaintainCase),
        row("AutoCorrect", "Enabled", true, false, &A::AutoCorrect, &Aco::SetEnabled),
        {"AutoCorrect", "Count", std::string("0"), std::string("2"),
         [](A& o) {
             // Two items make Count the text "2", not a dword. They also fill
             // Original0/Correction0 and Original1/Correction1 in the order added, which the four
             // rows after this one check without a setter of their own.
             o.AutoCorrect().AddItem("teh", "the");
             o.AutoCorrect().AddItem("recieve", "receive");
         }},
        {"AutoCorrect", "Original0", Absent{}, std::string("teh"), nullptr},
        {"AutoCorrect", "Correction0", Absent{}, std::string("the"), nullptr},
        {"AutoCorrect", "Original1", Absent{}, std::string("recieve"), nullptr},
        {"AutoCorrect", "Correction1", Absent{}, std::string("receive"), nullptr},

        row("Spell", "Enabled", false, true, &A::Spell, &Spl::SetEnabled),
        row("Spell", "NotUse", false, true, &A::Spell, &Spl::SetNotUse),
        row("Spell", "Color", clRed, clNavy, &A::Spell, &Spl::SetColor),
        row("Spell", "Style", 1, 0, &A::Spell, &Spl::SetStyle),
        {"Spell", "Dictionary", std::string(), std::string(), nullptr},  // its list: test_OptionsGroups
    };
    // The header and footer share one set of values under two prefixes.
    for (const char* p : {"Header", "Footer"}) {
        // Picks HeaderFrame or FooterFrame by prefix on every call, so one set of lambdas serves
        // both frames. `p` points at a string literal, which lives for the whole program, so every
        // copy of this lambda stored in the rows stays valid.
        auto frame = [p](A& o) -> TPrintOptions::TFrameOptions& {
            return std::string(p) == "Header" ? o.Print().HeaderFrame() : o.Print().FooterFrame();
        };
        // Copied by value into each setter below, because this loop's `s` is gone before the
        // setters run.
        const std::string s = p;
        // The int literals 1 and 0 make these dword rows, matching how the frame flags are stored.
        r.push_back({"Print", s + "Line", 1, 0, [=](A& o) { frame(o).Line = false; }});
        r.push_back({"Print", s + "Box", 0, 1, [=](A& o) { frame(o).Box = true; }});
        r.push_back({"Print", s + "Shaded", 0, 1, [=](A& o) { frame(o).Shaded = true; }});
        r.push_back({"Print", s + "MirrorPosition", 0, 1, [=](A& o) { frame(o).MirrorPosition = true; }});
        r.push_back({"Print", s + "LineColor", clBlack, clRed, [=](A& o) { frame(o).LineColor = clRed; }});
        r.push_back({"Print", s + "ShadedColor", clSilver, clWhite, [=](A& o) { frame(o).ShadedColor = clWhite; }});
        // Each text carries its own prefix, e.g. "Header{\rtf1 L}" against "Footer{\rtf1 L}". A
        // header value read back into the footer, or the reverse, would then fail the check
        // instead of matching by chance.
        r.push_back({"Print", s + "Left", "", s + "{\\rtf1 L}", [=](A& o) { frame(o).Left = s + "{\\rtf1 L}"; }});
        r.push_back({"Print", s + "Center", "", s + "{\\rtf1 C}", [=](A& o) { frame(o).Center = s + "{\\rtf1 C}"; }});
        r.push_back({"Print", s + "Right", "", s + "{\\rtf1 R}", [=](A& o) { frame(o).Right = s + "{\\rtf1 R}"; }});
    }
    // One row per script slot, named by its index alone ("0", "1", ...) under Scripts. Each slot
    // gets a distinct file name, so two slots swapped on save or load would show.
    for (int i = 0; i < TScriptsOptions::kSlotCount; ++i) {
        const std::string file = "script" + std::to_string(i) + ".js";
        r.push_back({"Scripts", std::to_string(i), "", file, [=](A& o) { o.Scripts().SetScript(i, file); }});
    }
    return r;
}

// kMainKey is used as a prefix with no separator added, as elsewhere in these tests. For key
// "Editor" this gives kMainKey + "Editor\", and for the main key itself kMainKey unchanged.
std::string keyOf(const Row& r) { return std::string(kMainKey) + (r.key.empty() ? "" : r.key + "\\"); }

// Compares what the store holds under the row's name with `expected`, type included.
void expectStored(const Row& r, const Stored& expected) {
    // A new store handle is opened per check, and the false asks OpenKey not to create the key. A
    // group whose key was never written then fails here instead of reading as empty.
    TRegistryEx reg;
    const std::string where = r.key + "\\" + r.name;
    if (!reg.OpenKey(keyOf(r), false)) {
        ADD_FAILURE() << "no key for " << where;
        return;
    }
    // The value must be missing entirely, which an empty string would not satisfy.
    if (std::holds_alternative<Absent>(expected)) {
        EXPECT_FALSE(reg.ValueExists(r.name)) << where;
    } else if (auto* i = std::get_if<std::int32_t>(&expected)) {
        // ASSERT only returns from this helper. A wrong type skips reading the value, and the
        // caller's loop goes on with the next row.
        ASSERT_EQ(reg.GetDataType(r.name), TRegDataType::rdInteger) << where;
        EXPECT_EQ(reg.ReadInteger(r.name), *i) << where;
    } else if (auto* s = std::get_if<std::string>(&expected)) {
        ASSERT_EQ(reg.GetDataType(r.name), TRegDataType::rdString) << where;
        EXPECT_EQ(reg.ReadString(r.name), *s) << where;
    } else if (auto* f = std::get_if<TFontRec>(&expected)) {
        ASSERT_EQ(reg.GetDataType(r.name), TRegDataType::rdString) << where;
        // The font is compared through FontToString, so the check covers the exact text format the
        // options write, not just the fields.
        EXPECT_EQ(reg.ReadString(r.name), FontToString(*f)) << where;
    } else if (auto* d = std::get_if<double>(&expected)) {
        ASSERT_EQ(reg.GetDataType(r.name), TRegDataType::rdBinary) << where;
        // Reals are stored as eight raw bytes in the machine's byte order. The size is checked
        // first so memcpy never reads past a short value.
        const auto bytes = reg.ReadBinaryData(r.name);
        ASSERT_EQ(bytes.size(), 8u) << where;
        double v;
        // Copied out byte for byte rather than cast, since the byte buffer need not be aligned for
        // a double.
        std::memcpy(&v, bytes.data(), 8);
        EXPECT_DOUBLE_EQ(v, *d) << where;
    }
}

}  // namespace

// On an empty store, LoadAll reads nothing and must not create the main key. SaveAll then writes
// every default, which each row's `def` must match in both type and value.
TEST(Options, FreshProfileHoldsEveryDefault) {
    TApplicationOptions options;
    options.LoadAll();  // no main key yet: nothing is read
    EXPECT_FALSE(TRegistryEx().KeyExists(kMainKey));
    options.SaveAll();
    for (const auto& r : allValues()) expectStored(r, r.def);
    // With location left at "", the root reports the default data folder.
    EXPECT_EQ(options.DataFolder(), DefaultDataFolder());
}

// Writes every non-default value and checks the store. It then proves loading by reading into a
// second root and saving that root into a wiped store.
TEST(Options, EveryGroupRoundTripsThroughTheStore) {
    const auto rows = allValues();
    {
        TApplicationOptions written;
        // Rows with no setter are skipped, because the setters of the Count row and the Print
        // frame rows already produce what they check.
        for (const auto& r : rows)
            if (r.set) r.set(written);
        // The block ends `written` here, so the checks and the later load see only what reached
        // the store.
        written.SaveAll();
    }
    for (const auto& r : rows) expectStored(r, r.other);

    // Read everything into a fresh root, wipe the store and write it out again: each value must
    // have been read into the field that is written back under its own name.
    TApplicationOptions read;
    read.LoadAll();
    // Deleting the whole main key means the second SaveAll must write every value from memory.
    // Without the wipe, leftovers from the first save would pass the check even if LoadAll had
    // read nothing.
    ASSERT_TRUE(TRegistryEx().DeleteKey(kMainKey));
    read.SaveAll();
    for (const auto& r : rows) expectStored(r, r.other);
}

// A group's Load leaves its fields as they are when its own subkey is missing, even though the
// main key and another group's subkey exist.
TEST(Options, LoadReadsNothingWhenTheGroupKeyIsMissing) {
    TApplicationOptions options;
    // Set in memory before loading, so any overwrite by Load would show.
    options.Search().SetText("kept");
    {
        TRegistryEx reg;
        ASSERT_TRUE(reg.OpenKey(std::string(kMainKey) + "Editor", true));
        // Only Editor\WordWrap is written. Search gets no subkey, which is the case under test.
        reg.WriteBool("WordWrap", true);
    }
    options.Search().Load();  // "Search\" missing: the text stays
    EXPECT_EQ(options.Search().Text(), "kept");
    options.Editor().Load();
    EXPECT_TRUE(options.Editor().WordWrap());
    // Loading must not create the missing subkey as a side effect.
    EXPECT_FALSE(TRegistryEx().KeyExists(std::string(kMainKey) + "Search"));
}

// ApplicationOptions returns the same object on every call. Its DataFolder agrees with the one
// General reports.
TEST(Options, RootIsOneProcessWideObject) {
    EXPECT_EQ(&ApplicationOptions(), &ApplicationOptions());
    EXPECT_EQ(ApplicationOptions().DataFolder(), ApplicationOptions().General().DataFolder());
}
