/*
 * Tests a registry-like settings store. TRegistryEx opens and creates keys by backslash paths over
 * a TRegistryStore, which is either in memory or kept in a file, and it reads and writes typed
 * values with default-taking fallbacks. The export and import functions turn a key tree into
 * section-and-value text and back, and a malformed input is rejected by its line number before
 * anything is imported. Further cases check that two processes writing one file lose nothing, that
 * a damaged file is set aside, that an unusable folder falls back to memory, and that the built
 * executable exports and imports settings from its command line.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "TempProfile.h"
#include "base/uPaths.h"
#include "config/uRegistryEx.h"
#include "config/uRegistryFile.h"

using namespace penwick;
namespace fs = std::filesystem;

namespace {

// Opens a file-backed store in the temporary folder and expects no warning at all, since a fresh
// folder must open cleanly; the concurrency test uses it to create the file before its children
// race.
std::shared_ptr<TRegistryStore> fileStore(const penwick::test::TempDir& dir) {
    std::ostringstream warn;
    auto store = TRegistryStore::Open(dir.File("registry.db"), &warn);
    EXPECT_EQ(warn.str(), "");
    return store;
}

}  // namespace

// Names keep the spelling they were created with and lookups ignore case; GetKeyNames lists keys
// in creation order, not sorted: Zeta, alpha, Mid.
TEST(Registry, KeysAndValuesIgnoreCaseAndKeepCreationOrder) {
    TRegistryEx reg(TRegistryStore::InMemory());
    // Opening without the create flag fails while the key is absent, so the key is known to be new
    // before the next line.
    ASSERT_FALSE(reg.OpenKey("\\Software\\Vantrell\\Penwick3", false));
    // The trailing backslash is accepted and is dropped from CurrentPath.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vantrell\\Penwick3\\", true));
    EXPECT_EQ(reg.CurrentPath(), "\\Software\\Vantrell\\Penwick3");
    for (const char* k : {"Zeta", "alpha", "Mid"}) ASSERT_TRUE(reg.CreateKey(k));
    // CreateKey reports success for a key that already exists and does not add a second entry.
    EXPECT_TRUE(reg.CreateKey("ALPHA"));  // already there under another spelling
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Zeta", "alpha", "Mid"}));

    reg.WriteText("Zed", "1");
    reg.WriteText("Able", "2");
    // Writing through another spelling replaces the data only, so GetValueNames still shows "Zed"
    // first.
    reg.WriteText("zED", "3");  // overwrites in place: keeps its name and position
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Zed", "Able"}));
    EXPECT_EQ(reg.ReadString("ZED"), "3");
    EXPECT_TRUE(reg.ValueExists("able"));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\vantrell\\penwick3\\mid"));
    // A path with a leading backslash is resolved from the root; one without it is resolved below
    // the open key.
    EXPECT_TRUE(reg.KeyExists("Mid"));  // relative to the open key

    // Case folding covers more than ASCII.
    reg.WriteIntegerValue("Größe", 5);
    // The lookup name is one character longer than the stored one ("ß" against "SS"), so the
    // folding is not a per-character comparison.
    EXPECT_EQ(reg.ReadIntegerDef("GRÖSSE", 0), 5);

    // Opening with create makes every missing level on the way and moves the current key to the
    // deepest one.
    ASSERT_TRUE(reg.OpenKey("Zeta\\Deep\\Deeper", true));
    reg.WriteBool("x", true);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vantrell\\Penwick3", false));
    // Deleting a key takes its whole subtree; a second delete of the same key returns false.
    EXPECT_TRUE(reg.DeleteKey("zeta"));
    EXPECT_FALSE(reg.KeyExists("Zeta\\Deep\\Deeper"));
    EXPECT_FALSE(reg.DeleteKey("Zeta"));
    EXPECT_TRUE(reg.DeleteValue("able"));
    // After "Able" goes, the later-written "Größe" follows "Zed", so removal keeps the order of
    // the rest.
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Zed", "Größe"}));
}

TEST(Registry, TypedReadsFallBackOnMissingOrMistypedValues) {
    TRegistryEx reg(TRegistryStore::InMemory());
    ASSERT_TRUE(reg.OpenKey("\\K", true));
    reg.WriteText("str", "hello");
    reg.WriteText("empty", "");
    reg.WriteIntegerValue("num", -7);
    reg.WriteBinaryData("bin7", {1, 2, 3, 4, 5, 6, 7});
    reg.WriteReal("real", 2.5);
    reg.WriteBool("flag", false);

    EXPECT_TRUE(reg.ReadBoolDef("str", true));      // a text is not a boolean
    EXPECT_TRUE(reg.ReadBoolDef("missing", true));
    EXPECT_FALSE(reg.ReadBoolDef("flag", true));
    // -7 reads as true: a boolean read accepts any integer.
    EXPECT_TRUE(reg.ReadBoolDef("num", false));     // any non-zero number is true
    EXPECT_EQ(reg.ReadIntegerDef("str", 42), 42);
    EXPECT_EQ(reg.ReadIntegerDef("num", 42), -7);
    // A seven-byte binary value does not pass as a colour, so the default comes back.
    EXPECT_EQ(reg.ReadColorDef("bin7", clNavy), clNavy);
    EXPECT_EQ(reg.ReadTextDef("empty", "keep"), "keep");  // an empty text never overrides
    EXPECT_EQ(reg.ReadTextDef("num", "keep"), "keep");
    EXPECT_EQ(reg.ReadTextDef("str", "keep"), "hello");
    EXPECT_DOUBLE_EQ(reg.ReadRealDef("real", 1.0), 2.5);
    EXPECT_DOUBLE_EQ(reg.ReadRealDef("bin7", 1.0), 1.0);  // not 8 bytes
    EXPECT_DOUBLE_EQ(reg.ReadRealDef("num", 1.0), 1.0);

    // The reads without a default throw on a mistyped or missing value instead of falling back.
    EXPECT_THROW(reg.ReadInteger("str"), ERegistryException);
    EXPECT_THROW(reg.ReadString("missing"), ERegistryException);

    // No OpenKey call has been made here, so writes return false and Def reads return their
    // defaults.
    TRegistryEx closed(TRegistryStore::InMemory());
    EXPECT_FALSE(closed.WriteText("x", "y"));  // no key open: nothing written, nothing raised
    EXPECT_EQ(closed.ReadIntegerDef("x", 3), 3);
}

// A font text is comma-separated: face, size, four style digits, colour, charset. Fields are
// applied in order onto the record passed in, and reading stops at the first missing or bad field;
// the face is applied only when a size field follows it ("Arial" alone leaves base, "Verdana,big"
// keeps Verdana).
TEST(Registry, FontTextIsReadFieldByField) {
    TRegistryEx reg(TRegistryStore::InMemory());
    ASSERT_TRUE(reg.OpenKey("\\K", true));
    struct Case {
        const char* text;
        TFontRec expected;
    };
    // The field order here is name, size, style flags, colour, charset; "1000" sets Bold, so each
    // digit maps to the style flag at the same position.
    TFontRec base{"Courier New", 10, {}, clWindowText, 1};
    TFontRec arialBold = base;
    arialBold.Name = "Arial";
    arialBold.Size = 12;
    arialBold.Style.Bold = true;
    TFontRec full{"Tahoma", 7, {false, true, true, false}, clBtnShadow, 204};
    TFontRec faceOnlyApplied = base;
    faceOnlyApplied.Name = "Verdana";
    const Case cases[] = {
        {"Courier New,10,0000,-16777208,1", base},
        {"Tahoma,7,0110,-16777200,204", full},
        {"Arial,12,1000", arialBold},         // ends after the styles: colour, charset kept
        {"Arial", base},                      // a face alone changes nothing
        {"Verdana,big,1111,0,0", faceOnlyApplied},  // bad size: the face stays applied
    };
    for (const auto& c : cases) {
        reg.WriteText("Font", c.text);
        // Each case starts from base, so fields the text never reaches show as base values.
        TFontRec font = base;
        reg.ReadFontDef("Font", font);
        EXPECT_EQ(font, c.expected) << c.text;
    }
    // WriteFont produces the same comma form, so the text parsed in the second case is written
    // back exactly.
    reg.WriteFont("Font", full);
    EXPECT_EQ(reg.ReadString("Font"), "Tahoma,7,0110,-16777200,204");
}

TEST(RegistryFile, ExportThenImportRoundTripsTypesAndOrder) {
    auto source = TRegistryStore::InMemory();
    TRegistryEx reg(source);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vantrell\\Penwick3", true));
    reg.WriteText("Quote", "say \"hi\" to C:\\dir\\");
    reg.WriteText("Lines", "first\r\nsecond");
    reg.WriteText("Unicode", "Тест – ✓");
    reg.WriteIntegerValue("Negative", -16777208);
    // i*7 wraps within a byte; 100 bytes make a hex line long enough to be split.
    std::vector<std::uint8_t> blob;
    for (int i = 0; i < 100; ++i) blob.push_back(static_cast<std::uint8_t>(i * 7));
    reg.WriteBinaryData("Blob", blob);
    reg.WriteReal("Margin", 25.0);
    ASSERT_TRUE(reg.OpenKey("Color\\C++ File\\Comment", true));
    reg.WriteColor("Foreground", clNavy);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vantrell\\Penwick3\\Editor", true));
    reg.WriteBool("WordWrap", true);

    // The export text uses CRLF endings: a header line, a blank line, then one bracketed section
    // per key.
    const std::string text = ExportKeyText(*source, "HKEY_CURRENT_USER\\Software\\Vantrell\\Penwick3");
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vantrell\\Penwick3]\r\n", 0), 0u);
    // Double quotes and backslashes inside a string value are escaped with a backslash.
    EXPECT_NE(text.find("\"Quote\"=\"say \\\"hi\\\" to C:\\\\dir\\\\\"\r\n"), std::string::npos);
    // The integer is written as its 32-bit two's-complement hex: 2^32 - 16777208 = 0xFF000008.
    EXPECT_NE(text.find("\"Negative\"=dword:ff000008\r\n"), std::string::npos);
    EXPECT_NE(text.find(",\\\r\n  "), std::string::npos);  // long hex data is wrapped
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Vantrell\\Penwick3\\Color\\C++ File\\Comment]"), std::string::npos);

    penwick::test::TempDir dir;
    ExportRegistryKey(dir.File("all.reg"), "HKEY_CURRENT_USER\\Software\\Vantrell\\Penwick3", source);
    const std::string file = penwick::test::ReadAll(dir.File("all.reg"));
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file.substr(0, 2), "\xFF\xFE");  // UTF-16 little-endian with a mark

    auto target = TRegistryStore::InMemory();
    // Keys is 5: Penwick3, Color, C++ File, Comment and Editor.
    const auto summary = ImportRegistryFile(dir.File("all.reg"), target);
    EXPECT_EQ(summary.Keys, 5);
    // Exporting the copy without the root prefix yields the identical text, so the prefix is
    // optional and import keeps creation order.
    EXPECT_EQ(ExportKeyText(*target, "\\Software\\Vantrell\\Penwick3"), text);

    TRegistryEx back(target);
    ASSERT_TRUE(back.OpenKey("\\Software\\Vantrell\\Penwick3", false));
    EXPECT_EQ(back.GetValueNames(), (std::vector<std::string>{"Quote", "Lines", "Unicode", "Negative", "Blob", "Margin"}));
    EXPECT_EQ(back.ReadString("Lines"), "first\r\nsecond");
    EXPECT_EQ(back.ReadString("Unicode"), "Тест – ✓");
    EXPECT_EQ(back.ReadInteger("Negative"), -16777208);
    EXPECT_EQ(back.ReadBinaryData("Blob"), blob);
    EXPECT_DOUBLE_EQ(back.ReadRealDef("Margin", 0), 25.0);
    // Color was created before Editor, so it is listed first.
    EXPECT_EQ(back.GetKeyNames(), (std::vector<std::string>{"Color", "Editor"}));
}

TEST(RegistryFile, MalformedFileNamesItsLineAndImportsNothing) {
    struct Case {
        std::string text;
        int line;
    };
    const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n\"ok\"=\"1\"\r\n";
    const Case cases[] = {
        {"REGEDIT5\r\n", 1},
        {head + "\"n\"=dword:xyz\r\n", 5},
        {head + "\"n\"=hex:01,0\r\n", 5},
        {head + "\"open=\"x\"\r\n", 5},
        {head + "[HKEY_LOCAL_MACHINE\\Software]\r\n", 5},
        {head + "\r\n\"n\"=hex(7):00,00\r\n", 6},
        {head + "\"b\"=hex:01,02,\\\r\n  03,zz\r\n", 5},
        {"Windows Registry Editor Version 5.00\r\n\"orphan\"=\"v\"\r\n", 2},
    };
    for (const auto& c : cases) {
        auto store = TRegistryStore::InMemory();
        try {
            ImportRegistryText(c.text, *store);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ERegFileError& e) {
            EXPECT_EQ(e.Line, c.line) << c.text << " -> " << e.what();
        }
        // Import is all or nothing: even the valid section and value before the bad line must not
        // exist.
        EXPECT_FALSE(TRegistryEx(store).KeyExists("\\Software\\A")) << "partly imported: " << c.text;
    }
}

// Covers a UTF-8 byte-order mark, LF endings, a "[-...]" key deletion, the HKCU abbreviation, a
// "=-" value deletion and "@" for the default value.
TEST(RegistryFile, ImportAcceptsDeletionsAndUtf8) {
    auto store = TRegistryStore::InMemory();
    TRegistryEx reg(store);
    ASSERT_TRUE(reg.OpenKey("\\Software\\A\\Old", true));
    reg.WriteText("gone", "x");
    ImportRegistryText("\xEF\xBB\xBFWindows Registry Editor Version 5.00\n\n"
                       "[-HKEY_CURRENT_USER\\Software\\A\\Old]\n"
                       "[HKCU\\Software\\A]\n\"name\"=\"Ünï\"\n\"drop\"=-\n@=\"default\"\n",
                       *store);
    EXPECT_FALSE(reg.KeyExists("\\Software\\A\\Old"));
    ASSERT_TRUE(reg.OpenKey("\\Software\\A", false));
    EXPECT_EQ(reg.ReadString("name"), "Ünï");
    // "@" is stored under the empty value name.
    EXPECT_EQ(reg.ReadString(""), "default");
}

// Two forked processes each write 400 distinct values to one key in the same file; all 800 must be
// there afterwards.
TEST(RegistryStore, TwoProcessesWritingOneKeyKeepEveryValue) {
    penwick::test::TempDir dir;
    const std::string path = dir.File("registry.db");
    { fileStore(dir); }  // create the file before the race
    constexpr int kWriters = 2, kValues = 400;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child ends with _exit so no test-framework teardown runs there; exit code 3 means
        // the key could not be opened, 1 means a failed write or a store that fell back to memory.
        if (pid == 0) {
            int failures = 0;
            auto store = TRegistryStore::Open(path, nullptr);
            TRegistryEx reg(store);
            if (!reg.OpenKey("\\Software\\Vantrell\\Penwick3\\Shared", true)) _exit(3);
            for (int i = 0; i < kValues; ++i)
                if (!reg.WriteIntegerValue("w" + std::to_string(w) + "_" + std::to_string(i), i)) ++failures;
            // Without the InMemoryOnly check, a child that never reached the file would still
            // succeed, writing only to memory.
            _exit(failures == 0 && !store->InMemoryOnly() ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegistryEx reg(TRegistryStore::Open(path, nullptr));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vantrell\\Penwick3\\Shared", false));
    EXPECT_EQ(reg.GetValueNames().size(), static_cast<size_t>(kWriters * kValues));
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValues; i += 37) EXPECT_EQ(reg.ReadIntegerDef("w" + std::to_string(w) + "_" + std::to_string(i), -1), i);
}

TEST(RegistryStore, DamagedFileIsMovedAsideWithOneWarning) {
    penwick::test::TempDir dir;
    const std::string path = dir.File("registry.db");
    // The file opens with the database header text followed by filler, so it looks like a database
    // file without being one.
    std::string junk = "SQLite format 3";
    junk.resize(8192, '\x5A');
    penwick::test::WriteAll(path, junk);

    std::ostringstream warn;
    auto store = TRegistryStore::Open(path, &warn);
    const std::string w = warn.str();
    // Exactly one warning line, and it must contain "damaged".
    EXPECT_EQ(std::count(w.begin(), w.end(), '\n'), 1) << w;
    EXPECT_NE(w.find("damaged"), std::string::npos) << w;
    // A new file-backed store is made at the same path; no fallback to memory.
    EXPECT_FALSE(store->InMemoryOnly());

    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        if (e.path().filename().string().rfind("registry.db.damaged-", 0) == 0) {
            ++aside;
            EXPECT_EQ(penwick::test::ReadAll(e.path().string()), junk);  // the user's file is kept
        }
    EXPECT_EQ(aside, 1);

    TRegistryEx reg(store);
    ASSERT_TRUE(reg.OpenKey("\\Software\\X", true));
    EXPECT_TRUE(reg.WriteText("v", "fresh"));
    // Reopening the path proves the fresh value reached the new file.
    TRegistryEx again(TRegistryStore::Open(path, nullptr));
    ASSERT_TRUE(again.OpenKey("\\Software\\X", false));
    EXPECT_EQ(again.ReadString("v"), "fresh");
}

TEST(RegistryStore, UnusableFolderFallsBackToMemory) {
    penwick::test::TempDir dir;
    penwick::test::WriteAll(dir.File("file"), "x");
    std::ostringstream warn;
    // A regular file stands where the folder must be, so the store file cannot be created.
    auto store = TRegistryStore::Open(dir.File("file") + "/registry.db", &warn);  // a file stands where the folder should
    EXPECT_TRUE(store->InMemoryOnly());
    EXPECT_NE(warn.str().find("cannot open the settings store"), std::string::npos);
    TRegistryEx reg(store);
    ASSERT_TRUE(reg.OpenKey("\\K", true));
    // The in-memory fallback still accepts keys and writes.
    EXPECT_TRUE(reg.WriteText("v", "1"));
}

// Uses the default store through TRegistryEx's default constructor, and runs the built executable
// whose path comes from PENWICK_EXE.
TEST(RegistryFile, CommandLineExportAndImport) {
    penwick::test::TempDir dir;
    const std::string exe = PENWICK_EXE;
    {
        TRegistryEx reg;
        ASSERT_TRUE(reg.OpenKey(kMainKey, true));
        reg.WriteText("Theme", "Dark");
        ASSERT_TRUE(reg.OpenKey("Editor", true));
        reg.WriteIntegerValue("TabStop", 4);
    }
    // ResetDefault is called between this process's use of the default store and each run of the
    // executable, and again before reading what the executable wrote.
    TRegistryStore::ResetDefault();
    ASSERT_EQ(std::system((exe + " --export-settings " + dir.File("backup.reg") + " >/dev/null").c_str()), 0);

    {
        TRegistryEx reg;
        ASSERT_TRUE(reg.DeleteKey(kMainKey));
    }
    TRegistryStore::ResetDefault();
    penwick::test::WriteAll(dir.File("bad.reg"), "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\Vantrell\\Penwick3]\r\n\"x\"=dword:1\r\n\"y\"=bogus\r\n");
    const int bad = std::system((exe + " --import-settings " + dir.File("bad.reg") + " 2>" + dir.File("err.txt")).c_str());
    EXPECT_EQ(WEXITSTATUS(bad), 1);
    EXPECT_NE(penwick::test::ReadAll(dir.File("err.txt")).find("line 4"), std::string::npos);
    EXPECT_FALSE(TRegistryEx().KeyExists(kMainKey));

    // Importing the earlier backup brings back the key deleted above, including TabStop under
    // Editor.
    ASSERT_EQ(std::system((exe + " --import-settings " + dir.File("backup.reg") + " >/dev/null").c_str()), 0);
    TRegistryStore::ResetDefault();
    TRegistryEx reg;
    ASSERT_TRUE(reg.OpenKey(std::string(kMainKey) + "Editor", false));
    EXPECT_EQ(reg.ReadIntegerDef("TabStop", 8), 4);
}

// A key hundreds of levels deep, siblings on the way, and a binary value over many continuation
// lines: export and import give back the same tree, and the section of each key names its full path.
TEST(RegistryFile, DeepKeysAndLongHexRunsRoundTrip) {
    auto store = TRegistryStore::InMemory();
    std::vector<std::string> path = {"Software", "Deep"};
    // 600 levels below Software\Deep, 602 path parts in all.
    for (int i = 0; i < 600; ++i) path.push_back("Level" + std::to_string(i));
    const auto bottom = store->CreateKey(path);
    ASSERT_TRUE(bottom);
    store->SetValue(*bottom, "leaf", TRegDataType::rdString, "bottom");
    // The first 300 parts end at Level297, so Side becomes a sibling of Level298, created after
    // Level298's subtree.
    std::vector<std::string> side(path.begin(), path.begin() + 300);
    side.push_back("Side");
    const auto sideId = store->CreateKey(side);
    std::string blob(50000, '\0');
    // i*31+7 wraps within a byte; 50000 bytes spread over many continuation lines.
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<char>(i * 31 + 7);
    store->SetValue(*sideId, "blob", TRegDataType::rdBinary, blob);

    const std::string text = ExportKeyText(*store, "HKEY_CURRENT_USER\\Software");
    std::string section = "[HKEY_CURRENT_USER";
    for (const auto& n : path) section += "\\" + n;
    EXPECT_NE(text.find(section + "]\r\n\"leaf\"=\"bottom\"\r\n"), std::string::npos);
    // Siblings come after the subtree they follow in creation order: Level300 before Side.
    std::string sideSection = "[HKEY_CURRENT_USER";
    for (const auto& n : side) sideSection += "\\" + n;
    // Export goes depth-first in creation order, so the deep leaf's section comes before Side's.
    EXPECT_GT(text.find(sideSection + "]"), text.find(section + "]"));

    auto copy = TRegistryStore::InMemory();
    const auto summary = ImportRegistryText(text, *copy);
    // 603 = Software + Deep + 600 levels + Side.
    EXPECT_EQ(summary.Keys, 2 + 600 + 1);  // Software, Deep, the levels, Side
    const auto leaf = copy->FindKey(path);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(copy->GetValue(*leaf, "leaf")->Data, "bottom");
    const auto copiedSide = copy->FindKey(side);
    ASSERT_TRUE(copiedSide);
    EXPECT_EQ(copy->GetValue(*copiedSide, "blob")->Data, blob);
    // Re-exporting the imported copy must match byte for byte.
    EXPECT_EQ(ExportKeyText(*copy, "HKEY_CURRENT_USER\\Software"), text);

    // A section for a key that shares only part of the path with the one before it, after a
    // deletion in between: created where it belongs, not under the previous key.
    const std::string more = std::string("Windows Registry Editor Version 5.00\r\n\r\n") +
                             "[HKEY_CURRENT_USER\\Software\\A\\B\\C]\r\n\"x\"=dword:00000001\r\n\r\n" +
                             "[-HKEY_CURRENT_USER\\Software\\A\\B]\r\n\r\n" +
                             "[HKEY_CURRENT_USER\\Software\\A\\D]\r\n\"y\"=dword:00000002\r\n" +
                             "[HKEY_CURRENT_USER\\software\\a\\b\\E]\r\n\"z\"=dword:00000003\r\n";
    auto third = TRegistryStore::InMemory();
    ImportRegistryText(more, *third);
    // Deleting B took its child C.
    EXPECT_FALSE(third->FindKey({"Software", "A", "B", "C"}));
    ASSERT_TRUE(third->FindKey({"Software", "A", "D"}));
    EXPECT_TRUE(third->GetValue(*third->FindKey({"Software", "A", "D"}), "y"));
    ASSERT_TRUE(third->FindKey({"Software", "A", "B", "E"}));
    EXPECT_TRUE(third->GetValue(*third->FindKey({"Software", "A", "B", "E"}), "z"));
    // The lower-case spelling found the existing Software and A, so no second top-level key
    // appeared.
    EXPECT_EQ(third->SubKeyNames(*third->FindKey({"Software"})), std::vector<std::string>{"A"});
}
