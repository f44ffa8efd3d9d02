// Behaviour of single option groups beyond plain storage: the data folder, what a stored value may
// not override, the autocorrect and dictionary lists, print units, and the copies to and from a
// view's controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "OptionsFakes.h"
#include "TempProfile.h"
#include "base/uPaths.h"
#include "config/uApplicationOptions.h"

using namespace penwick;
using penwick::test::FakeEditor;

namespace {

// An accessor on a group's key, created when missing.
struct GroupKey : TRegistryEx {
    // Opens the main key plus sub with creation allowed, so a test can write a group's values
    // before any options object has saved them; an empty sub opens the main key itself.
    explicit GroupKey(const std::string& sub) { EXPECT_TRUE(OpenKey(std::string(kMainKey) + sub, true)); }
};

}  // namespace

// Each case writes or deletes the stored location, then a fresh TGeneralOptions loads it. A
// missing, empty or root-only location leaves Location empty and falls back to DefaultDataFolder,
// while a real folder gets a trailing slash in both Location and DataFolder.
TEST(OptionsGeneral, LocationGetsItsSeparatorAndEmptyOrRootMeansTheDefaultFolder) {
    struct Case {
        const char* stored;
        std::string location, folder;
    };
    test::TempDir dir;
    const Case cases[] = {
        {nullptr, "", DefaultDataFolder()},
        {"/", "", DefaultDataFolder()},
        {"", "", DefaultDataFolder()},
        {dir.Path().c_str(), dir.Path() + "/", dir.Path() + "/"},
    };
    // The cases share one key, so each case first sets or removes the value it depends on, leaving
    // nothing from an earlier case or test.
    for (const auto& c : cases) {
        GroupKey reg("");
        if (c.stored)
            reg.WriteText("location", c.stored);
        else
            reg.DeleteValue("location");
        TGeneralOptions general;
        general.Load();
        EXPECT_EQ(general.Location(), c.location) << (c.stored ? c.stored : "(absent)");
        EXPECT_EQ(general.DataFolder(), c.folder) << (c.stored ? c.stored : "(absent)");
    }
}

// Picks any regular file below the shipped folder and checks that Load alone has not put it in the
// default data folder; the copy must appear only once DataFolder is asked for, so the existence
// check has to run before that call.
TEST(OptionsGeneral, TheDataFolderIsSeededWithTheShippedFiles) {
    const std::string shipped = ShippedDataFolder();
    ASSERT_FALSE(shipped.empty());
    std::string oneFile;
    for (const auto& e : std::filesystem::recursive_directory_iterator(shipped))
        if (e.is_regular_file()) {
            oneFile = std::filesystem::relative(e.path(), shipped).string();
            break;
        }
    ASSERT_FALSE(oneFile.empty());

    TGeneralOptions general;
    general.Load();
    ASSERT_FALSE(std::filesystem::exists(DefaultDataFolder() + oneFile));
    const std::string folder = general.DataFolder();
    EXPECT_TRUE(std::filesystem::exists(folder + oneFile)) << folder + oneFile;
}

// A stored code page of 1250 is both the setting and the effective value. With the setting at 0,
// AnsiCodePage follows LC_ALL: 1251 for a Russian locale and 1252 for a German one. LC_ALL is
// removed at the end so later tests see the usual locale.
TEST(OptionsGeneral, AnsiCodePageFollowsTheSettingOrElseTheLocale) {
    GroupKey("").WriteIntegerValue("AnsiCodePage", 1250);
    TGeneralOptions general;
    general.Load();
    EXPECT_EQ(general.AnsiCodePageSetting(), 1250);
    EXPECT_EQ(general.AnsiCodePage(), 1250);

    general.SetAnsiCodePage(0);
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(general.AnsiCodePage(), 1251);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(general.AnsiCodePage(), 1252);
    unsetenv("LC_ALL");
}

// An empty stored Text is skipped on Load, so the value set just before loading survives.
TEST(OptionsStorage, AnEmptyStoredTextNeverOverridesAValue) {
    GroupKey("Search\\").WriteText("Text", "");
    TSearchOptions search;
    search.SetText("needle");
    search.Load();
    EXPECT_EQ(search.Text(), "needle");
}

// Every stored value below has the wrong type or an unusable number; each field must then keep the
// default of a freshly built options object.
TEST(OptionsStorage, MistypedOrUnusableValuesKeepTheirDefaults) {
    {
        GroupKey reg("Editor\\");
        reg.WriteText("Background", "red");        // text where a colour belongs
        reg.WriteText("WordWrap", "1");            // text where a boolean belongs
        reg.WriteIntegerValue("TabStop", 0);       // a tab width of nothing
        reg.WriteIntegerValue("CaretStyle", 9);    // no such caret
        reg.WriteBinaryData("RightEghte", {80, 0, 0, 0});
        reg.WriteIntegerValue("Font", 5);          // a number where the font text belongs
    }
    {
        GroupKey reg("Print\\");
        reg.WriteIntegerValue("UnitSystem", 7);
        reg.WriteIntegerValue("Left", 30);              // a dword where a real belongs
        reg.WriteBinaryData("Right", {0, 0, 0, 0});     // four bytes are no real
    }
    // A negative bytes-per-line count is refused, leaving the default of 16.
    GroupKey("HexEditor\\").WriteIntegerValue("BytesPerLine", -3);

    TApplicationOptions o;
    o.Editor().Load();
    o.Print().Load();
    o.HexEditor().Load();
    EXPECT_EQ(o.Editor().Background(), clWindow);
    EXPECT_FALSE(o.Editor().WordWrap());
    EXPECT_EQ(o.Editor().TabStop(), 8);
    EXPECT_EQ(o.Editor().CaretStyle(), 0);
    EXPECT_EQ(o.Editor().RightEghte(), 80);
    // A number where the font text belongs leaves the font at TFontRec{}.
    EXPECT_EQ(o.Editor().Font(), TFontRec{});
    // UnitSystem 7 names no unit, so millimetres stay and the margins keep their defaults of 25
    // and 15.
    EXPECT_EQ(o.Print().UnitSystem(), TUnitSystem::Millimeters);
    EXPECT_EQ(o.Print().Left(), 25.0);
    EXPECT_EQ(o.Print().Right(), 15.0);
    EXPECT_EQ(o.HexEditor().BytesPerLine(), 16);
}

// A font text is a comma list of name, size, four style digits, colour and a last number. The
// cases pin down each partial form: a four-part text leaves the colour alone, a size that is not a
// number stops everything after the name, and a two-digit style stops everything after the size.
TEST(OptionsStorage, FontTextIsAppliedFieldByField) {
    // The console font has a colour and style of its own, so a kept field shows.
    const TFontRec def{"MS Sans Serif", 8, {.Bold = true}, clSilver, 1};
    // Builds an expected font as def with only the fields named in change altered.
    auto with = [&](auto change) {
        TFontRec f = def;
        change(f);
        return f;
    };
    struct Case {
        const char* text;
        TFontRec expected;
    };
    const Case cases[] = {
        {"Courier New,10,0000,-16777208,1", {"Courier New", 10, {}, clWindowText, 1}},
        {"Arial,12,1000", with([](TFontRec& f) { f.Name = "Arial"; f.Size = 12; })},
        {"Arial,12,0100,255", with([](TFontRec& f) { f.Name = "Arial"; f.Size = 12; f.Style = {.Italic = true}; })},
        {"Arial", def},
        {"Verdana,big,0000,0,0", with([](TFontRec& f) { f.Name = "Verdana"; })},
        {"Verdana,9,00,0,0", with([](TFontRec& f) { f.Name = "Verdana"; f.Size = 9; })},
        {"Verdana,9,0010,blue,x", with([](TFontRec& f) {
             f.Name = "Verdana"; f.Size = 9; f.Style = {.Underline = true}; f.Color = 0; })},
    };
    for (const auto& c : cases) {
        GroupKey("Console\\").WriteText("Font", c.text);
        TConsoleOptions console;
        console.Load();
        EXPECT_EQ(console.Font(), c.expected) << c.text;
    }
}

// Count is stored as text and says how many OriginalN and CorrectionN pairs to read; a pair with
// no text is dropped, not kept empty. Load replaces the whole list, so the hand-added pair is
// gone, and IgnoreCase is cleared while IsBeep keeps its value.
TEST(OptionsAutoCorrect, ReadsCountPairsAndSkipsPairsWithoutText) {
    {
        GroupKey reg("AutoCorrect\\");
        reg.WriteText("Count", "2");
        reg.WriteText("Original0", "teh");
        reg.WriteText("Correction0", "the");
        // the second pair is absent altogether
    }
    TAutoCorrectorOptions ac;
    ac.AddItem("old", "stale");
    ac.SetIgnoreCase(true);
    ac.SetIsBeep(true);
    ac.Load();
    EXPECT_EQ(ac.Items(), std::vector<std::string>{"teh\tthe"});
    EXPECT_FALSE(ac.IgnoreCase());  // the matching options start cleared
    EXPECT_TRUE(ac.IsBeep());       // other switches keep their value when absent

    {
        // Pair 0 stays, pair 1 is still absent, and pair 2 is added with Count 3, so two items
        // result and index 1 is the pair from slot 2.
        GroupKey reg("AutoCorrect\\");
        reg.WriteText("Count", "3");
        reg.WriteText("Original2", "adn");
        reg.WriteText("Correction2", "and");
    }
    ac.Load();
    EXPECT_EQ(ac.Items(), (std::vector<std::string>{"teh\tthe", "adn\tand"}));
    EXPECT_EQ(ac.Original(1), "adn");
    EXPECT_EQ(ac.Correction(1), "and");

    // A Count that is not a number reads as no pairs and empties the list.
    GroupKey("AutoCorrect\\").WriteText("Count", "many");
    ac.Load();
    EXPECT_TRUE(ac.Items().empty());
}

// Saving a shorter list must delete the stored pairs past its new end, shown here by Original2 and
// Correction2 being absent after the second save.
TEST(OptionsAutoCorrect, ShorterListLeavesNoOldPairsBehind) {
    TAutoCorrectorOptions ac;
    ac.AddItem("a", "1");
    ac.AddItem("b", "2");
    ac.AddItem("c", "3");
    ac.Save();
    ac.DeleteItem(0);
    ac.SetItem(0, "bb", "22");
    ac.Save();
    GroupKey reg("AutoCorrect\\");
    EXPECT_EQ(reg.ReadString("Count"), "2");
    EXPECT_EQ(reg.ReadString("Original0"), "bb");
    EXPECT_FALSE(reg.ValueExists("Original2"));
    EXPECT_FALSE(reg.ValueExists("Correction2"));
    // a Count raised by hand later must not bring the deleted pair back
    reg.WriteText("Count", "3");
    TAutoCorrectorOptions again;
    again.Load();
    EXPECT_EQ(again.Items(), (std::vector<std::string>{"bb\t22", "c\t3"}));
}

// The stored Dictionary text lists paths split by CR LF: a, a missing file, a again, and b. The
// loader hook is called once per distinct existing file with its file name and full path, and only
// the paths it accepts join Dictionaries.
TEST(OptionsSpell, LoadsEachExistingDictionaryOnceThroughTheHook) {
    test::TempDir dir;
    const std::string a = dir.File("a.dic"), b = dir.File("b.dic"), missing = dir.File("gone.dic");
    test::WriteAll(a, "word\n");
    test::WriteAll(b, "other\n");
    GroupKey("Spell\\").WriteText("Dictionary", a + "\r\n" + missing + "\r\n" + a + "\r\n" + b);

    std::vector<std::pair<std::string, std::string>> calls;
    TSpellOptions spell;
    spell.SetDictionaryLoader([&](const std::string& name, const std::string& path) {
        calls.emplace_back(name, path);
        // Returning false reports a failed load, so b is left out of the list and not marked
        // loaded.
        return path != b;  // b fails to load
    });
    spell.Load();
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::string>>{{"a.dic", a}, {"b.dic", b}}));
    EXPECT_EQ(spell.Dictionaries(), std::vector<std::string>{a});
    EXPECT_TRUE(spell.IsDictionaryLoaded(a));
    EXPECT_FALSE(spell.IsDictionaryLoaded(b));

    // the main dictionary joins the list and is stored with it
    test::WriteAll(dir.File("penwick.dic"), "penwick\n");
    // The main dictionary is looked up in the folder given with its trailing slash; only that load
    // raises the call count from 2 to 3, and Save then stores it after a.
    EXPECT_TRUE(spell.LoadMainDictionary(dir.Path() + "/"));
    EXPECT_TRUE(spell.LoadDictionary(a));  // already listed: nothing loaded again
    EXPECT_EQ(calls.size(), 3u);
    spell.Save();
    EXPECT_EQ(GroupKey("Spell\\").ReadString("Dictionary"), a + "\r\n" + dir.File("penwick.dic"));

    // Forgetting a dictionary clears both its loaded state and its place in the list.
    spell.ForgetDictionary(a);
    EXPECT_FALSE(spell.IsDictionaryLoaded(a));
    EXPECT_EQ(spell.Dictionaries(), std::vector<std::string>{dir.File("penwick.dic")});
}

// With NotUse set, neither Load nor LoadMainDictionary calls the loader or lists anything, yet
// Save writes the stored Dictionary text back unchanged rather than storing the empty list.
TEST(OptionsSpell, SwitchedOffSpellingLoadsNothingButKeepsTheList) {
    test::TempDir dir;
    const std::string a = dir.File("a.dic");
    test::WriteAll(a, "word\n");
    test::WriteAll(dir.File("penwick.dic"), "penwick\n");
    {
        GroupKey reg("Spell\\");
        reg.WriteBool("NotUse", true);
        reg.WriteText("Dictionary", a);
    }
    int calls = 0;
    TSpellOptions spell;
    // The comma operator counts each call and still reports success, so any call at all would show
    // in calls.
    spell.SetDictionaryLoader([&](const std::string&, const std::string&) { return ++calls, true; });
    spell.Load();
    EXPECT_FALSE(spell.LoadMainDictionary(dir.Path() + "/"));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(spell.Dictionaries().empty());
    spell.Save();
    EXPECT_EQ(GroupKey("Spell\\").ReadString("Dictionary"), a);
}

TEST(OptionsScripts, MissingSlotsKeepTheirTextAndLookupIgnoresCase) {
    {
        GroupKey reg("Scripts\\");
        reg.WriteText("3", "Tidy.JS");
        reg.WriteText("12", "never.js");  // only twelve slots
    }
    // Load changes only the slots that have a stored value, so slot 0 keeps its text; a value
    // named 12 lies outside the slots and is neither loaded nor found.
    TScriptsOptions scripts;
    scripts.SetScript(0, "kept.vbs");
    scripts.Load();
    EXPECT_EQ(scripts.Script(0), "kept.vbs");
    EXPECT_EQ(scripts.Script(3), "Tidy.JS");
    // Lookup ignores case and returns the slot; an empty name never matches, even though empty
    // slots exist.
    EXPECT_EQ(scripts.IndexOfScript("tidy.js"), 3);
    EXPECT_EQ(scripts.IndexOfScript("never.js"), -1);
    EXPECT_EQ(scripts.IndexOfScript(""), -1);
    EXPECT_EQ(scripts.Script(12), "");
}

// The default left margin is 25 mm whatever the unit, so it reads 2.5 in centimetres. A stored
// margin is taken in the stored unit, so Top 1.0 means one inch, while the unstored Left stays 25
// mm, or 25/25.4 ≈ 0.984 inches.
TEST(OptionsPrint, MarginsAreReadInTheStoredUnit) {
    TPrintOptions print;
    print.SetUnitSystem(TUnitSystem::Centimeters);
    EXPECT_DOUBLE_EQ(print.Left(), 2.5);  // 25 mm
    print.SetUnitSystem(TUnitSystem::Millimeters);
    EXPECT_DOUBLE_EQ(print.Left(), 25.0);

    {
        GroupKey reg("Print\\");
        reg.WriteIntegerValue("UnitSystem", 2);
        reg.WriteReal("Top", 1.0);
    }
    TPrintOptions stored;
    stored.Load();
    EXPECT_EQ(stored.UnitSystem(), TUnitSystem::Inches);
    EXPECT_DOUBLE_EQ(stored.Top(), 1.0);               // taken in inches
    EXPECT_DOUBLE_EQ(stored.Left(), 25.0 / 25.4);      // the default, the same 25 mm
}

// ApplyTo builds the control's option set from scratch: the HalfPageScroll the control had is gone
// and SmartTabs is left out because it was cleared. The folding lines get silver, and the folding
// bar gets the editor background; ShowRuler never reaches the control.
TEST(OptionsEditor, ApplyRebuildsTheOptionSetAndReadFromTakesEveryAppliedValueBack) {
    TEditorOptions editor;
    editor.SetSmartTabs(false);
    editor.SetScrollPastEOF(true);
    editor.SetActiveLine(0x00ABCDEF);
    editor.SetBackground(clNavy);
    editor.SetShowRuler(true);  // a view setting: the control never sees it
    FakeEditor control;
    control.options = {TEditorOption::SmartTabs, TEditorOption::HalfPageScroll};
    editor.ApplyTo(control);

    const TEditorOptionSet expected{TEditorOption::AltSetsColumnMode,
                                    TEditorOption::AutoSizeMaxScrollWidth,
                                    TEditorOption::DragDropEditing,
                                    TEditorOption::ScrollPastEof,
                                    TEditorOption::GroupUndo,
                                    TEditorOption::RightMouseMovesCursor,
                                    TEditorOption::ShowScrollHint,
                                    TEditorOption::ScrollPastEol,
                                    TEditorOption::AutoIndent,
                                    TEditorOption::EnhanceHomeKey,
                                    TEditorOption::SmartTabDelete,
                                    TEditorOption::TabIndent};
    EXPECT_EQ(control.options, expected);
    EXPECT_EQ(control.foldingLines, clSilver);
    EXPECT_EQ(control.foldingBar, clNavy);
    EXPECT_EQ(control.color, clNavy);
    EXPECT_EQ(control.activeLine, 0x00ABCDEF);

    // Changes made on the control itself, including TrimTrailingSpaces, which the view options
    // above never set, must all come back through ReadFrom into a fresh object.
    control.options.Include(TEditorOption::TrimTrailingSpaces);
    control.tabWidth = 3;
    control.rightEdge = 100;
    control.font.Name = "Mono";
    TEditorOptions back;
    back.ReadFrom(control);
    EXPECT_TRUE(back.TrimTrailingSpaces());
    EXPECT_FALSE(back.SmartTabs());
    EXPECT_TRUE(back.ScrollPastEOF());
    EXPECT_EQ(back.TabStop(), 3);
    EXPECT_EQ(back.RightEghte(), 100);
    EXPECT_EQ(back.Font().Name, "Mono");
    EXPECT_FALSE(back.ShowRuler());  // not taken from the control
}

// BlendColors weights the first colour by the percentage and the second by the rest, adding 50
// before dividing by 100 to round, after system colours are looked up in the table. White and
// button face at 80 give (255*80 + 240*20 + 50) / 100 = 252, or 0xFC per channel; red and blue at
// 50 give 128 in each of their channels.
TEST(OptionsEditor, AutomaticColoursBlendTheBackgroundWithButtonFace) {
    TSystemColors table;  // white window, button face 0xF0F0F0
    EXPECT_EQ(BlendColors(clWhite, clBtnFace, 80, table), 0x00FCFCFC);
    EXPECT_EQ(BlendColors(clWindow, clBtnFace, 60, table), 0x00F9F9F9);  // (255*60 + 240*40 + 50) / 100
    EXPECT_EQ(BlendColors(0x000000FF, 0x00FF0000, 50, table), 0x00800080);
    // With table entry 15 set to black the result changes to (255*80 + 0*20 + 50) / 100 = 204, or
    // 0xCC, so the button face colour is read from that entry.
    table.SetRgb(15, 0x00000000);
    EXPECT_EQ(BlendColors(clWhite, clBtnFace, 80, table), 0x00CCCCCC);

    // A view reads its control first (that gives the defaults), then the stored values: an
    // absent ActiveLine must still mean "automatic", not the control's colour.
    GroupKey("Editor\\").WriteColor("Background", clWhite);
    GroupKey("Gutter\\").WriteBool("Show", true);
    FakeEditor control;
    control.activeLine = 0x00123456;
    control.gutterColor = 0x00654321;
    TEditorOptions editor;
    TGutterOptions gutter;
    editor.ReadFrom(control);
    gutter.ReadFrom(control);
    editor.Load();
    gutter.Load();
    // Neither ActiveLine nor the gutter background is stored, so both stay clAutomatic after Load
    // even though ReadFrom took colours from the control first.
    EXPECT_EQ(editor.ActiveLine(), clAutomatic);
    EXPECT_EQ(gutter.Background(), clAutomatic);
    // The active line is blended from the editor's own white background at 80, giving 0xFCFCFC;
    // the gutter blends the editor background passed in at 60, giving 0xF9F9F9.
    editor.ResolveAutomaticColors(TSystemColors());
    gutter.ResolveAutomaticColors(editor.Background(), TSystemColors());
    EXPECT_EQ(editor.ActiveLine(), 0x00FCFCFC);
    EXPECT_EQ(gutter.Background(), 0x00F9F9F9);

    // the blend stays and is stored like any chosen colour
    editor.Save();
    EXPECT_EQ(GroupKey("Editor\\").ReadInteger("ActiveLine"), 0x00FCFCFC);
    // a chosen colour is never replaced
    editor.SetActiveLine(clRed);
    editor.ResolveAutomaticColors(TSystemColors());
    EXPECT_EQ(editor.ActiveLine(), clRed);
}

TEST(OptionsEditor, GutterApplyResolvesAgainstTheEditorsBackground) {
    FakeEditor control;
    TEditorOptions editor;
    TGutterOptions gutter;
    editor.SetBackground(0x00000000);
    editor.ApplyTo(control);
    gutter.ApplyTo(control);
    EXPECT_EQ(control.activeLine, 0x00303030);   // (0*80 + 240*20 + 50) / 100 = 48
    EXPECT_EQ(control.gutterColor, 0x00606060);  // (0*60 + 240*40 + 50) / 100 = 96
    EXPECT_TRUE(control.gutterVisible);
    EXPECT_EQ(control.gutterFont, (TFontRec{"Tahoma", 7, {}, clBtnShadow, 1}));
}

// The options track only the last editor they were applied to; detaching a different editor leaves
// that link in place, and detaching the tracked one clears it.
TEST(OptionsAutoCorrect, FollowsTheLastEditorItWasAppliedTo) {
    FakeEditor first, second;
    TAutoCorrectorOptions ac;
    ac.ApplyTo(first);
    ac.ApplyTo(second);
    EXPECT_EQ(ac.AttachedEditor(), &second);
    ac.Detach(first);  // a view closing that no longer has it
    EXPECT_EQ(ac.AttachedEditor(), &second);
    ac.Detach(second);
    EXPECT_EQ(ac.AttachedEditor(), nullptr);
}
