/*
 * Checks three pieces: shortcut texts and the key values they pack, the INI section reader and
 * writer, and TShortCuts. TShortCuts keeps named schemes of key texts, one .ini file each in a
 * folder, for a fixed list of commands. A scheme is created with AddDefault or AddScheme, chosen
 * with Select, and edited with AssignKeys. SaveAll writes the schemes, and Apply calls back once
 * per command with the key that command gets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "TempProfile.h"
#include "base/uFileIO.h"
#include "base/uIniFile.h"
#include "config/uShortCutText.h"
#include "config/uShortCuts.h"

using namespace penwick;
using penwick::test::ReadAll;
using penwick::test::TempDir;
using penwick::test::WriteAll;

namespace fs = std::filesystem;

// Each pair is checked both ways: the text parses to the value and the value prints back the same
// text. Modifiers print in the order Shift, Ctrl, Alt, and F keys start at 0x70, so Alt+F4 is
// 0x73.
TEST(ShortCutText, TextsAndValuesBothWays) {
    struct Case {
        const char* Text;
        TShortCut Value;
    };
    const Case cases[] = {
        {"Ctrl+N", kScCtrl | 'N'},
        {"Shift+Ctrl+U", kScShift | kScCtrl | 'U'},
        {"Alt+F4", kScAlt | 0x73},
        {"F12", 0x7B},
        {"BkSp", 0x08},
        {"PgDn", 0x22},
        {"PgUp", 0x21},
        {"Enter", 0x0D},
        {"Ctrl+Enter", kScCtrl | 0x0D},
        {"Ctrl+Space", kScCtrl | 0x20},
        {"Num +", 0x6B},
        {"Shift+Ctrl+Num +", kScShift | kScCtrl | 0x6B},
        {"Shift+Ctrl+Num -", kScShift | kScCtrl | 0x6D},
        {"Num *", 0x6A},
        {"Del", 0x2E},
        {"Ins", 0x2D},
        {"Esc", 0x1B},
        {"Tab", 0x09},
        {"Home", 0x24},
        {"End", 0x23},
        {"Shift+Ctrl+0", kScShift | kScCtrl | '0'},
        {"Shift+Ctrl+\\", kScShift | kScCtrl | 0xDC},
        {"Shift+Ctrl+Alt+Z", kScShift | kScCtrl | kScAlt | 'Z'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToShortCut(c.Text), c.Value) << c.Text;
        EXPECT_EQ(ShortCutToText(c.Value), c.Text) << c.Text;
    }
}

// Parsing accepts any case, any modifier order, blanks around the text and long key names, while
// printing uses the short name. Texts that cannot be read give 0, and a value with no key name
// prints as "".
TEST(ShortCutText, OtherSpellingsAreReadAndUnknownTextsGiveNothing) {
    EXPECT_EQ(TextToShortCut("ctrl+shift+u"), kScShift | kScCtrl | 'U');  // any case, any modifier order
    EXPECT_EQ(TextToShortCut(" Ctrl+S "), kScCtrl | 'S');
    EXPECT_EQ(TextToShortCut("Backspace"), 0x08);
    EXPECT_EQ(TextToShortCut("Shift+PageDown"), kScShift | 0x22);
    EXPECT_EQ(ShortCutToText(kScShift | 0x22), "Shift+PgDn");
    for (const char* bad : {"", "Ctrl+", "Ctrl", "Shift+Ctrl+", "Hyper+X", "F0", "F25", "F013", "Ctrl+XY", "Num"})
        EXPECT_EQ(TextToShortCut(bad), 0) << bad;
    EXPECT_EQ(ShortCutToText(0), "");
    EXPECT_EQ(ShortCutToText(kScCtrl | 0x07), "");  // a key code without a name
}

TEST(IniFile, SectionIsRewrittenAndOtherSectionsKept) {
    TempDir dir;
    const std::string file = dir.File("a.ini");
    // The file starts with a UTF-8 byte order mark and uses CR LF endings, and the section is
    // named in a different case from the lookups.
    WriteAll(file, "\xEF\xBB\xBF[Other]\r\nx = 1\r\n[keys]\r\n; note\r\nold=Ctrl+Q\r\n[Tail]\r\ny=2\r\n");
    const TIniValues before = ReadIniSection(file, "Keys");
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].second, "Ctrl+Q");
    // The section is replaced as a whole, so "old" is gone afterwards. The sections before and
    // after it keep their values.
    WriteIniSection(file, "Keys", {{"actFileNew", "Ctrl+N"}, {"actFileOpen", ""}});
    const TIniValues after = ReadIniSection(file, "KEYS");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(IniValue(after, "ACTFILENEW"), "Ctrl+N");
    // An empty value is stored and read back as "", not as the default.
    EXPECT_EQ(IniValue(after, "actFileOpen", "none"), "");
    EXPECT_EQ(IniValue(after, "old", "gone"), "gone");
    EXPECT_EQ(IniValue(ReadIniSection(file, "Other"), "x"), "1");
    EXPECT_EQ(IniValue(ReadIniSection(file, "Tail"), "y"), "2");
    EXPECT_TRUE(ReadIniSection(dir.File("missing.ini"), "Keys").empty());
}

namespace {

// Two commands share Shift+Ctrl+J, so the default scheme holds the same key twice.
std::vector<TShortCutCommand> commands() {
    return {{"actFileNew", "&New", "File", "", 0, "Ctrl+N"},
            {"actFileSave", "&Save", "File", "", 1, "Ctrl+S"},
            {"actEditFind", "&Find...", "Edit", "", 2, "Ctrl+F"},
            {"actEditCTemp", "Complete Template", "Edit", "", -1, "Shift+Ctrl+J"},
            {"actEditITemp", "Insert Template", "Edit", "", -1, "Shift+Ctrl+J"},
            {"actFormatUpperCase", "Uppercase", "", "", -1, "Shift+Ctrl+U"}};
}

// Keys end up keyed by command name, exactly as Apply hands them over.
std::map<std::string, TShortCut> applied(TShortCuts& s) {
    std::map<std::string, TShortCut> keys;
    s.Apply([&](const TShortCutCommand& c, TShortCut k) { keys[c.Name] = k; });
    return keys;
}

}  // namespace

TEST(ShortCuts, DefaultSchemeComesFromTheCommandsAndKeysGoToTheFirstHolder) {
    TempDir dir;
    TShortCuts s(dir.File("ShortCuts"), commands());
    EXPECT_FALSE(s.HasSchemes());
    s.AddDefault();
    EXPECT_EQ(s.SchemeNames(), std::vector<std::string>{"default"});
    EXPECT_EQ(s.CurrentName(), "default");
    EXPECT_EQ(s.Categories(), std::vector<std::string>{"(All)"});
    auto keys = applied(s);
    EXPECT_EQ(keys["actFileNew"], kScCtrl | 'N');
    EXPECT_EQ(keys["actEditCTemp"], kScShift | kScCtrl | 'J');
    // Apply gives a key only to the first command holding it, yet SaveAll still writes the second
    // command's text.
    EXPECT_EQ(keys["actEditITemp"], 0);  // the same key, later in the list
    // AddDefault builds the scheme in memory; only SaveAll writes files.
    EXPECT_FALSE(fs::exists(dir.File("ShortCuts")));  // made in memory only

    s.SaveAll();  // creates the folder and writes every command, empty ones too
    const std::string text = ReadAll(dir.File("ShortCuts/default.ini"));
    EXPECT_NE(text.find("[Keys]\n"), std::string::npos);
    EXPECT_NE(text.find("actFileNew=Ctrl+N\n"), std::string::npos);
    EXPECT_NE(text.find("actFormatUpperCase=Shift+Ctrl+U\n"), std::string::npos);
    EXPECT_NE(text.find("actEditITemp=Shift+Ctrl+J\n"), std::string::npos);
}

TEST(ShortCuts, SchemeFilesAreFoundSelectedAndFallBackToTheFirst) {
    TempDir dir;
    const std::string folder = dir.File("ShortCuts");
    fs::create_directories(folder);
    WriteAll(folder + "/Mine.ini", "[Keys]\nactFormatUpperCase=Alt+U\nactFileNew=Hyper+N\nactFileSave=Ctrl+S\n");
    WriteAll(folder + "/another.ini", "[Keys]\nactFileSave=F2\n");
    WriteAll(folder + "/.hidden.ini", "[Keys]\n");
    WriteAll(folder + "/notes.txt", "");
    TShortCuts s(folder, commands());
    // Only .ini files not starting with a dot are schemes, named without the extension and sorted
    // without regard to case.
    EXPECT_EQ(s.SchemeNames(), (std::vector<std::string>{"another", "Mine"}));

    s.Select("mine");  // names compare without regard to case
    EXPECT_EQ(s.CurrentName(), "Mine");
    auto keys = applied(s);
    EXPECT_EQ(keys["actFormatUpperCase"], kScAlt | 'U');
    // A key text that cannot be parsed and a command missing from the file both get 0.
    EXPECT_EQ(keys["actFileNew"], 0);   // unknown key text
    EXPECT_EQ(keys["actEditFind"], 0);  // missing from the file
    EXPECT_EQ(keys["actFileSave"], kScCtrl | 'S');

    // Selecting a name with no scheme falls back to the first scheme, where F2 is 0x71.
    s.Select("gone");  // a scheme whose file has disappeared: the first one
    EXPECT_EQ(s.CurrentName(), "another");
    EXPECT_EQ(applied(s)["actFileSave"], 0x71);

    TShortCuts none(dir.File("nothing"), commands());
    none.Select("x");
    EXPECT_EQ(none.CurrentName(), "");
    // With no scheme folder there is no current name, and Apply calls back for nothing.
    EXPECT_TRUE(applied(none).empty());  // no scheme to apply: nothing is touched
}

TEST(ShortCuts, AssigningAKeyHeldByAnotherCommandFreesIt) {
    TempDir dir;
    TShortCuts s(dir.File("ShortCuts"), commands());
    s.AddDefault();
    ASSERT_TRUE(s.AssignKeys("actEditFind", "ctrl+s"));
    auto keys = applied(s);
    EXPECT_EQ(keys["actEditFind"], kScCtrl | 'S');
    EXPECT_EQ(keys["actFileSave"], 0);
    // actEditFind is the third command, so its text sits at index 2, stored as "Ctrl+S" rather
    // than as typed.
    EXPECT_EQ(s.SchemeByName("default")->Keys[2], "Ctrl+S");  // stored in its canonical spelling
    ASSERT_TRUE(s.AssignKeys("actFileNew", ""));  // nothing: the key is removed
    EXPECT_EQ(applied(s)["actFileNew"], 0);
    EXPECT_FALSE(s.AssignKeys("actNoSuchCommand", "F9"));
}

TEST(ShortCuts, NewSchemesDeletionAndRefusedNames) {
    TempDir dir;
    const std::string folder = dir.File("ShortCuts");
    TShortCuts s(folder, commands());
    s.AddDefault();
    // An empty source gives a scheme with no keys, and the new scheme becomes the current one.
    s.AddScheme("Empty", "");
    EXPECT_EQ(s.CurrentName(), "Empty");
    s.AddScheme("Copy", "default");
    EXPECT_EQ(s.SchemeByName("copy")->Keys, s.SchemeByName("default")->Keys);
    EXPECT_EQ(s.SchemeNames(), (std::vector<std::string>{"Copy", "default", "Empty"}));
    // Refused names are the empty name, a leading dot, any slash, and a name already taken in any
    // case.
    for (const char* bad : {"", ".hidden", "a/b", "../up", "EMPTY", "Default"})
        EXPECT_THROW(s.AddScheme(bad, ""), EShortCutScheme) << bad;

    s.SaveAll();
    const TIniValues empty = ReadIniSection(folder + "/Empty.ini", "Keys");
    ASSERT_EQ(empty.size(), commands().size());  // every command, all without a key
    for (const auto& [key, value] : empty) EXPECT_EQ(value, "") << key;

    s.Select("Empty");
    // Deletion removes the file too. The current scheme was the deleted one, and afterwards it is
    // "Copy".
    s.DeleteScheme("empty");
    EXPECT_FALSE(fs::exists(folder + "/Empty.ini"));
    EXPECT_EQ(s.SchemeNames(), (std::vector<std::string>{"Copy", "default"}));
    EXPECT_EQ(s.CurrentName(), "Copy");
    EXPECT_EQ(s.SchemeByName("Empty"), nullptr);

    // A new object reads only what SaveAll and DeleteScheme left on disk.
    TShortCuts again(folder, commands());  // what is on disk now
    EXPECT_EQ(again.SchemeNames(), (std::vector<std::string>{"Copy", "default"}));
}

TEST(ShortCuts, AFailedWriteIsReported) {
    TempDir dir;
    // A plain file at the folder's path keeps SaveAll from writing, and the failure surfaces as
    // EFileError.
    WriteAll(dir.File("ShortCuts"), "a file where the folder should be");
    TShortCuts s(dir.File("ShortCuts"), commands());
    s.AddDefault();
    EXPECT_THROW(s.SaveAll(), EFileError);
}
