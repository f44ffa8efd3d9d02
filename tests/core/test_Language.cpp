/*
 * Tests the language table, which holds one text per line number of a .lng file. A file is
 * accepted only with at least 401 lines. Each line is decoded from UTF-8, UTF-16 or an ANSI code
 * page, trimmed and cut to a character limit. The tests also cover the built-in English table and
 * the fallback order used at startup. The loaded table and its path are process-wide state, so
 * each check loads what it compares against.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "TempProfile.h"
#include "base/uPaths.h"
#include "config/uLanguage.h"
#include "config/uRegistryEx.h"

using namespace penwick;
using penwick::test::ReadAll;
using penwick::test::TempDir;
using penwick::test::WriteAll;

namespace {

// A language file of `count` lines "msg N", joined and ended by `eol`.
std::string languageFile(int count, const std::string& eol = "\r\n") {
    std::string text = "// Test (Testish)" + eol;
    for (int i = 1; i < count; ++i) text += "msg " + std::to_string(i) + eol;
    return text;
}

// Splits only on CR LF, so a lone LF stays inside a line. A final CR LF adds no empty element:
// "a\r\nb\r\n" gives {"a", "b"}.
std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0, pos;
    while ((pos = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, pos - start));
        start = pos + 2;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Collects every %s and %d in order of appearance, so comparing two results checks both the count
// and the order of placeholders.
std::vector<std::string> placeholders(const std::string& text) {
    static const std::regex re("%[sd]");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

std::string shippedLanguageFolder() {
    const std::string shipped = ShippedDataFolder();
    // EXPECT rather than ASSERT: the failure is reported, but the bare "language/" is still
    // returned and later reads of it fail.
    EXPECT_FALSE(shipped.empty()) << "the shipped data folder is not found";
    return shipped + "language/";
}

// A data folder with a "language/" sub-folder holding the given files.
struct LanguageFolder {
    TempDir dir;
    // Ends in a slash because the calls append "language/..." directly to it.
    std::string Data() const { return dir.Path() + "/"; }
    std::string Add(const std::string& name, const std::string& bytes) const {
        // Creates the sub-folder on every call, so Add works as the first call or any later one.
        std::filesystem::create_directories(dir.Path() + "/language");
        const std::string path = dir.Path() + "/language/" + name;
        WriteAll(path, bytes);
        return path;
    }
};

}  // namespace

TEST(Language, LineCountDecidesAcceptance) {
    struct Case {
        const char* name;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"400 lines", languageFile(400), false},
        {"401 lines", languageFile(401), true},
        {"402 lines", languageFile(402), true},
        {"401 lines, no final break", languageFile(401).substr(0, languageFile(401).size() - 2), true},
        {"401 lines, lone LF", languageFile(401, "\n"), true},
        {"401 lines, lone CR", languageFile(401, "\r"), true},
        {"400 lines, lone CR", languageFile(400, "\r"), false},
        {"empty", "", false},
    };
    // The built-in table is loaded before each case, so a rejected file can be shown to leave that
    // table in place. An empty loaded path stands for the built-in table.
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.File("x.lng");
        WriteAll(path, c.bytes);
        ASSERT_TRUE(LoadBuiltInLanguage());
        EXPECT_EQ(LoadLanguageFile(path), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(LoadedLanguagePath(), path) << c.name;
            EXPECT_EQ(LangText(400), "msg 400") << c.name;
            EXPECT_EQ(LangText(1), "msg 1") << c.name;
        } else {
            // A rejected file leaves the table and the loaded path as they were.
            EXPECT_EQ(LoadedLanguagePath(), "") << c.name;
            EXPECT_EQ(LangText(44), "Sort Selection...") << c.name;
        }
    }
}

TEST(Language, MissingUnreadableOrFolderPathIsRejected) {
    TempDir dir;
    EXPECT_FALSE(LoadLanguageFile(dir.File("none.lng")));
    EXPECT_FALSE(LoadLanguageFile(dir.Path()));
    EXPECT_FALSE(LoadLanguageFile(""));
    // A file far too large for a language file is not read at all (sparse here, so it costs nothing).
    WriteAll(dir.File("huge.lng"), languageFile(401));
    // Grows the file to 64 MiB. The checks show that such a file is rejected even though it starts
    // with 401 valid lines.
    std::filesystem::resize_file(dir.File("huge.lng"), 64u << 20);
    EXPECT_FALSE(LoadLanguageFile(dir.File("huge.lng")));
    EXPECT_TRUE(LanguageTableEmpty());
    // LangText gives an empty string for a missing entry instead of the built-in wording;
    // LangTextOrBuiltIn provides that fallback.
    EXPECT_EQ(LangText(1), "");
}

TEST(Language, LinesAreTrimmedAndCutToCharacters) {
    TempDir dir;
    std::string text = languageFile(401);
    const std::string longAscii(150, 'x');
    std::string longUmlauts;
    for (int i = 0; i < 150; ++i) longUmlauts += "\xC3\xA4";  // ä in UTF-8
    // Tabs and blanks at both ends are trimmed, and so are the control bytes at both ends of the
    // last added line, while blanks inside a line are kept.
    text += "\t \tTabbed text \t  \r\n";
    text += longAscii + "\r\n";
    text += longUmlauts + "\r\n";
    text += "   " + std::string(119, 'y') + " z\r\n";
    text += "\x01\x02inner  blanks stay\x1f\r\n";
    WriteAll(dir.File("t.lng"), text);
    ASSERT_TRUE(LoadLanguageFile(dir.File("t.lng")));
    EXPECT_EQ(LangText(401), "Tabbed text");
    // The limit counts characters, not bytes: 150 x become 120, and 150 two-byte umlauts (300
    // bytes) become 120 umlauts (240 bytes).
    EXPECT_EQ(LangText(402), std::string(120, 'x'));
    std::string cut;
    for (int i = 0; i < 120; ++i) cut += "\xC3\xA4";
    EXPECT_EQ(LangText(403), cut);
    // Trimmed first, then cut: the blank at character 120 stays.
    EXPECT_EQ(LangText(404), std::string(119, 'y') + " ");
    EXPECT_EQ(LangText(405), "inner  blanks stay");
    // 401 lines from languageFile plus the five added make 406 entries, indices 0 to 405, so 406
    // and -1 are outside the table.
    EXPECT_EQ(LanguageEntryCount(), 406);
    EXPECT_EQ(LangText(406), "");
    EXPECT_EQ(LangText(-1), "");
}

TEST(Language, EncodingsOfTranslations) {
    // Message 1 holds the same word in every variant; the rest of the file is ASCII.
    struct Case {
        const char* name;
        std::string prefix;   // bytes before line 0
        std::string message;  // message 1 as stored
        int codePage;
        std::string expected;  // UTF-8
    } cases[] = {
        {"UTF-8 without mark", "", "\xC3\x96" "ffnen \xD0\x94", 1252, "\xC3\x96" "ffnen \xD0\x94"},
        {"UTF-8 with mark", "\xEF\xBB\xBF", "\xC3\x96" "ffnen", 1252, "\xC3\x96" "ffnen"},
        {"ANSI 1252", "", "\xD6" "ffnen \x80", 1252, "\xC3\x96" "ffnen \xE2\x82\xAC"},
        {"ANSI 1251", "", "\xCE\xF2\xEA\xF0\xFB\xF2\xFC", 1251,
         "\xD0\x9E\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD1\x8C"},  // Открыть
        {"mark and then ANSI bytes", "\xEF\xBB\xBF", "\xD6" "ffnen", 1252, "\xC3\x96" "ffnen"},
    };
    for (const auto& c : cases) {
        std::string text = languageFile(401);
        // Replaces the five characters of "msg 1" and keeps its CR LF, so the line count stays at
        // 401.
        text.replace(text.find("msg 1\r\n"), 5, c.message);
        TempDir dir;
        WriteAll(dir.File("e.lng"), c.prefix + text);
        // Valid UTF-8 is read as UTF-8 whatever the code page passed. In the last case, bytes that
        // are not valid UTF-8 are decoded with the code page even after a UTF-8 mark.
        ASSERT_TRUE(LoadLanguageFile(dir.File("e.lng"), c.codePage)) << c.name;
        EXPECT_EQ(LangText(1), c.expected) << c.name;
        EXPECT_EQ(LangText(2), "msg 2") << c.name;
    }
}

TEST(Language, AnsiFilesFollowTheDocumentsCodePage) {
    std::string text = languageFile(401);
    text.replace(text.find("msg 1\r\n"), 5, "\xC4\xE0");
    TempDir dir;
    WriteAll(dir.File("a.lng"), text);
    // With no code page passed, the loader asks this source, so the same bytes decode differently
    // under 1251 and 1252.
    SetAnsiCodePageSource([] { return 1251; });
    ASSERT_TRUE(LoadLanguageFile(dir.File("a.lng")));
    EXPECT_EQ(LangText(1), "\xD0\x94\xD0\xB0");  // Да
    SetAnsiCodePageSource([] { return 1252; });
    ASSERT_TRUE(LoadLanguageFile(dir.File("a.lng")));
    EXPECT_EQ(LangText(1), "\xC3\x84\xC3\xA0");  // Äà
    // An empty function removes the source before the explicit-page call below.
    SetAnsiCodePageSource({});
    // A code page that cannot be read: the file is rejected, the table stays.
    EXPECT_FALSE(LoadLanguageFile(dir.File("a.lng"), 99999));
    EXPECT_EQ(LangText(1), "\xC3\x84\xC3\xA0");
}

TEST(Language, Utf16WithMarkIsRead) {
    const std::string ascii = languageFile(401);
    for (bool bigEndian : {false, true}) {
        // Each ASCII byte is paired with a zero byte: the zero comes second after FF FE and first
        // after FE FF.
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char ch : ascii) {
            bytes += bigEndian ? '\0' : ch;
            bytes += bigEndian ? ch : '\0';
        }
        TempDir dir;
        WriteAll(dir.File("u.lng"), bytes);
        ASSERT_TRUE(LoadLanguageFile(dir.File("u.lng"))) << bigEndian;
        EXPECT_EQ(LangText(400), "msg 400") << bigEndian;
    }
}

TEST(Language, BuiltInTable) {
    ASSERT_TRUE(LoadBuiltInLanguage());
    // An empty loaded path marks the built-in table as the current one.
    EXPECT_EQ(LoadedLanguagePath(), "");
    EXPECT_EQ(LanguageEntryCount(), kLanguageLineCount);
    struct Case {
        int n;
        const char* text;
    } cases[] = {
        {1, "&File"},
        {22, "Associate with \"%s\" files"},
        {44, "Sort Selection..."},
        {85, "Toggle Bookmark %d"},
        {117, ""},
        {141, "Right Edge:"},  // stored with a trailing blank, which loading trims
        {155, "Press %s with the editor focused to insert template"},
        {193, "Do you wish save changes in file %s ?"},
        {194, "Search string \"%s\" not found."},
        {205, "Selected  letters:"},
        {220, "Close"},
        {265, "Large (100%)"},
        {271, "Received %s bytes"},
        {288, "Use templates later by pressing %s after name of template in Vantrell Penwick."},
        {400, "Use default dir for new files"},
    };
    for (const auto& c : cases) EXPECT_EQ(LangText(c.n), c.text) << c.n;
    // The raw built-in line keeps its trailing blank; only LangText trims it.
    EXPECT_EQ(BuiltInLanguageLines()[141], "Right Edge: ");
}

TEST(Language, ShippedEnglishEqualsBuiltInTable) {
    const std::string bytes = ReadAll(shippedLanguageFolder() + "english.lng");
    ASSERT_FALSE(bytes.empty());
    // Every line ends with CR LF, and the lines are those compiled in, byte for byte.
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const std::vector<std::string> lines = splitCrLf(bytes);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLanguageLineCount));
    for (int i = 0; i < kLanguageLineCount; ++i)
        EXPECT_EQ(lines[i], BuiltInLanguageLines()[i]) << "line " << i;
    // The first LF must belong to the first CR LF, so no lone LF comes before it; later lines are
    // covered by the line count and the comparison.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
}

TEST(Language, ShippedTranslationsKeepPlaceholdersAndAccelerators) {
    namespace fs = std::filesystem;
    int translations = 0;
    for (const auto& entry : fs::directory_iterator(shippedLanguageFolder())) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".lng" || file == "english.lng") continue;
        ++translations;
        const std::string bytes = ReadAll(entry.path().string());
        const std::vector<std::string> lines = splitCrLf(bytes);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLanguageLineCount)) << file;
        ASSERT_TRUE(LoadLanguageFile(entry.path().string())) << file;
        for (int i = 1; i < kLanguageLineCount; ++i) {
            const std::string english(BuiltInLanguageLines()[i]);
            const std::string text = LangText(i);
            EXPECT_EQ(placeholders(text), placeholders(english)) << file << " line " << i << ": " << text;
            // An accelerator where the English text has one, and never two.
            const auto amps = std::count(text.begin(), text.end(), '&');
            EXPECT_EQ(amps, std::count(english.begin(), english.end(), '&')) << file << " line " << i;
            // Lines are cut to kLanguageMaxChars characters, and one UTF-8 character takes up to
            // four bytes, which bounds the byte length.
            EXPECT_LE(text.size(), 4 * kLanguageMaxChars) << file << " line " << i;
            if (!english.empty()) EXPECT_FALSE(text.empty()) << file << " line " << i;
        }
        // The file is named as the installer's language identifier maps it.
        bool named = false;
        for (int id : {1026, 1028, 1030, 1031, 1034, 1036, 1038, 1040, 1042, 1043, 1045, 1049, 1050, 1051,
                       1053, 1057, 1059, 1065, 2068})
            named = named || entry.path().stem().string() == LanguageName(id);
        EXPECT_TRUE(named) << file;
    }
    EXPECT_GE(translations, 1);
}

TEST(Language, LanguageNames) {
    EXPECT_EQ(LanguageName(1049), "Russian");
    EXPECT_EQ(LanguageName(1031), "German");
    EXPECT_EQ(LanguageName(2068), "Norwegian (nynorsk)");
    EXPECT_EQ(LanguageName(1028), "Chinese (Traditional)");
    EXPECT_EQ(LanguageName(1033), "English");
    EXPECT_EQ(LanguageName(0), "English");
    // An unknown, zero or negative identifier maps to English, the same as 1033.
    EXPECT_EQ(LanguageName(-5), "English");
}

// The order is: the file named by Lang, then the file named for the installer's language, then
// english.lng, then the built-in table. The result is the chosen path, or an empty string for the
// built-in table.
TEST(Language, StartupChoiceFallsBackInOrder) {
    LanguageFolder data;
    const std::string germanText = [] {
        std::string t = languageFile(401);
        t.replace(t.find("msg 1\r\n"), 5, "&Datei");
        return t;
    }();

    // Lang names a loadable file: it wins.
    const std::string own = data.Add("own.lng", languageFile(401));
    const std::string german = data.Add("German.lng", germanText);
    EXPECT_EQ(ChooseStartupLanguage(own, "1031", data.Data()), own);
    EXPECT_EQ(LoadedLanguagePath(), own);

    // Lang unusable: the installer's language.
    EXPECT_EQ(ChooseStartupLanguage(data.dir.File("gone.lng"), "1031", data.Data()), german);
    EXPECT_EQ(LangText(1), "&Datei");

    // Russian asked for but not there, and no english.lng yet: the built-in table.
    EXPECT_EQ(ChooseStartupLanguage("", "1049", data.Data()), "");
    EXPECT_EQ(LoadedLanguagePath(), "");
    EXPECT_EQ(LangText(1), "&File");

    // With english.lng present, Russian falls back to it.
    const std::string english = data.Add("english.lng", languageFile(401));
    EXPECT_EQ(ChooseStartupLanguage("", "1049", data.Data()), english);
    EXPECT_EQ(LangText(1), "msg 1");

    // Not a number, blanks, or nothing: 1033, English.
    for (const char* inst : {"abc", "", "10x"})
        EXPECT_EQ(ChooseStartupLanguage("", inst, data.Data()), english) << inst;
    EXPECT_EQ(ChooseStartupLanguage("", " 1031 ", data.Data()), german);
}

TEST(Language, StartupChoiceWithShippedFiles) {
    LanguageFolder data;
    // Fills the temporary folder with the shipped data, so the lookups below resolve to its
    // language sub-folder.
    SeedDataFolder(data.Data());
    const std::string path = ChooseStartupLanguage("", "1049", data.Data());
    EXPECT_EQ(path, data.Data() + "language/english.lng");
    EXPECT_EQ(LangText(44), "Sort Selection...");
    EXPECT_EQ(ChooseStartupLanguage("", "1031", data.Data()), data.Data() + "language/German.lng");
    // The German text differs from the English one, which shows that the file was loaded.
    EXPECT_NE(LangText(44), "Sort Selection...");
}

TEST(Language, ListingAndChangingByName) {
    LanguageFolder data;
    data.Add("German.lng", languageFile(401));
    data.Add("english.lng", languageFile(401));
    data.Add("short.lng", languageFile(10));
    data.Add("notes.txt", "x");
    // Only .lng files are listed, with their upper-cased stems sorted by name. The list does not
    // check line counts, so SHORT appears even though it cannot load.
    EXPECT_EQ(LanguageFileNames(data.Data()), (std::vector<std::string>{"ENGLISH", "GERMAN", "SHORT"}));
    EXPECT_EQ(LanguageNameOfPath(data.Data() + "language/German.lng"), "GERMAN");
    EXPECT_EQ(LanguageNameOfPath(""), "");

    // The list shows upper-case names; the file keeps its own spelling.
    const std::string path = ChangeLanguage(data.Data(), "GERMAN");
    EXPECT_EQ(path, data.Data() + "language/German.lng");
    EXPECT_EQ(LoadedLanguagePath(), path);
    // A failed change returns an empty string and keeps the German table and path.
    EXPECT_EQ(ChangeLanguage(data.Data(), "SHORT"), "");
    EXPECT_EQ(LoadedLanguagePath(), path);
    EXPECT_EQ(ChangeLanguage(data.Data(), "KLINGON"), "");
    EXPECT_TRUE(LanguageFileNames(data.dir.File("nowhere")).empty());
}

TEST(Language, ListenersHearSuccessfulLoadsOnly) {
    TempDir dir;
    WriteAll(dir.File("ok.lng"), languageFile(401));
    WriteAll(dir.File("short.lng"), languageFile(5));
    int calls = 0;
    std::string seen;
    const int id = AddLanguageListener([&] {
        ++calls;
        // The lambda captures by reference, so calls and seen must outlive the listener, which is
        // removed below.
        seen = LangText(1);  // the table is already replaced when listeners run
    });
    EXPECT_TRUE(LoadBuiltInLanguage());
    EXPECT_EQ(seen, "&File");
    // A rejected file does not call the listener, and loading the built-in table does call it.
    EXPECT_FALSE(LoadLanguageFile(dir.File("short.lng")));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(LoadLanguageFile(dir.File("ok.lng")));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, "msg 1");
    RemoveLanguageListener(id);
    // Once removed, the listener is not called again.
    EXPECT_TRUE(LoadBuiltInLanguage());
    EXPECT_EQ(calls, 2);
}

TEST(Language, StartupChoiceReadsAndWritesTheSettings) {
    LanguageFolder data;
    const std::string german = data.Add("German.lng", languageFile(401));
    {
        // Inside its own scope, this writes InstLang and a Lang path that does not exist under
        // kMainKey before the choice reads them.
        TRegistryEx reg;
        ASSERT_TRUE(reg.OpenKey(kMainKey, true));
        reg.WriteText("InstLang", "1031");
        reg.WriteText("Lang", data.dir.File("moved-away.lng"));
    }
    TRegistryEx reg;
    // The Lang file is missing, so 1031 picks German.lng, and the chosen path is written back to
    // Lang.
    EXPECT_EQ(ChooseStartupLanguage(reg, data.Data()), german);
    TRegistryEx check;
    ASSERT_TRUE(check.OpenKeyReadOnly(kMainKey));
    EXPECT_EQ(check.ReadString("Lang"), german);

    // Nothing usable: the built-in table, and `Lang` is cleared.
    std::filesystem::remove(german);
    // Without German.lng and without english.lng, nothing is usable, so the built-in table is
    // chosen and Lang is written empty.
    EXPECT_EQ(ChooseStartupLanguage(reg, data.Data()), "");
    EXPECT_EQ(check.ReadString("Lang"), "");
    EXPECT_EQ(LangText(1), "&File");
}

TEST(Language, StartupChoiceWithoutAnySettings) {
    LanguageFolder data;
    const std::string english = data.Add("english.lng", languageFile(401));
    TRegistryEx reg;
    // The folder holds only english.lng, so that is chosen and stored in Lang.
    EXPECT_EQ(ChooseStartupLanguage(reg, data.Data()), english);
    TRegistryEx check;
    ASSERT_TRUE(check.OpenKeyReadOnly(kMainKey));
    EXPECT_EQ(check.ReadString("Lang"), english);
}

TEST(Language, NamedTextsFallBackToTheBuiltInTable) {
    // Nothing loaded yet: the built-in wording, trimmed as a loaded line would be.
    EXPECT_EQ(LangText(150), "");
    EXPECT_EQ(LangTextOrBuiltIn(150), "Error");
    // A translation with a blank line keeps the others and falls back for that one only.
    TempDir dir;
    std::string text;
    for (int i = 0; i < 401; ++i) text += (i == 192 ? std::string("  ") : "T" + std::to_string(i)) + "\r\n";
    WriteAll(dir.File("blank.lng"), text);
    ASSERT_TRUE(LoadLanguageFile(dir.File("blank.lng")));
    EXPECT_EQ(LangTextOrBuiltIn(150), "T150");
    EXPECT_EQ(LangTextOrBuiltIn(192), "Untitled");
    // 401 and -1 lie outside both the loaded and the built-in table, so both give an empty string.
    EXPECT_EQ(LangTextOrBuiltIn(401), "");
    EXPECT_EQ(LangTextOrBuiltIn(-1), "");
}
