// Checksums, text-or-bytes classification and `penwick --info`.
#include "config/uRegistryEx.h"
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "TempProfile.h"
#include "base/uUtils.h"
#include "base/uCRC32.h"
#include "documents/uFileKind.h"
#include "base/SynUnicode.h"
#include "base/uCodepages.h"

using namespace penwick;
using namespace std::string_literals;

TEST(FileCrc, ChecksumText) {
    test::TempDir dir;
    test::WriteAll(dir.File("empty"), "");
    EXPECT_EQ(FileCrcOf(dir.File("empty")), "$00000000");
    test::WriteAll(dir.File("check"), "123456789");
    EXPECT_EQ(FileCrcOf(dir.File("check")), "$CBF43926");  // the published check value
    EXPECT_EQ(CrcOf("123456789"), "$CBF43926");
    // larger than one read block, and one byte more changes it
    std::string big(700000, 'q');
    big[123457] = 'Z';
    test::WriteAll(dir.File("big"), big);
    EXPECT_EQ(FileCrcOf(dir.File("big")), CrcOf(big));
    EXPECT_NE(CrcOf(big + "x"), CrcOf(big));
    EXPECT_EQ(CrcText(0xAB), "$000000AB");

    EXPECT_EQ(FileCrcOf(dir.File("absent")), "");
    EXPECT_THROW(FileCrcOf(dir.Path()), EFileError);  // a folder cannot be read as a file
}

TEST(FileCrc, Crc32cAgreesWithItsTable) {
    EXPECT_EQ(Crc32c(0, "123456789"), 0xE3069283u);  // the published check value
    EXPECT_EQ(Crc32cPortable(0, "123456789"), 0xE3069283u);
    EXPECT_EQ(Crc32c(0, ""), 0u);
    // Every length and starting offset around the 8-byte steps, whole and in two pieces.
    std::string bytes(80, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 151 + 7);
    for (std::size_t from = 0; from < 8; ++from)
        for (std::size_t n = 0; from + n <= bytes.size(); ++n) {
            const std::string_view v = std::string_view(bytes).substr(from, n);
            const std::uint32_t whole = Crc32cPortable(0, v);
            EXPECT_EQ(Crc32c(0, v), whole) << from << " " << n;
            EXPECT_EQ(Crc32c(Crc32c(0, v.substr(0, n / 3)), v.substr(n / 3)), whole) << from << " " << n;
        }
}

// The stamps of files checksummed before must still compare equal: the values are zlib's, for
// every length around the vector steps, at every alignment, whole and continued in pieces.
TEST(FileCrc, Crc32GivesZlibsValues) {
    EXPECT_EQ(Crc32(0, "123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32(0, ""), 0u);
    std::string bytes(3 * 4096 + 300, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    auto zlib = [](std::uint32_t crc, std::string_view v) {
        return static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(v.data()), v.size()));
    };
    for (std::size_t from = 0; from < 16; ++from)
        for (std::size_t n : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 255, 256, 257, 1000, 4096, 12288}) {
            const std::string_view v = std::string_view(bytes).substr(from, n);
            const std::uint32_t whole = zlib(0, v);
            EXPECT_EQ(Crc32(0, v), whole) << from << " " << n;
            EXPECT_EQ(Crc32(Crc32(0, v.substr(0, n / 3)), v.substr(n / 3)), whole) << from << " " << n;
            EXPECT_EQ(Crc32(0x12345678u, v), zlib(0x12345678u, v)) << from << " " << n;
        }
}

TEST(FileKind, TextOrBytes) {
    const std::string letters(100, 'x');
    auto with = [](std::string s, char value, int count) {
        for (int i = 0; i < count; ++i) s[3 + 4 * i] = value;
        return s;
    };
    const std::string u16le = "W\0o\0r\0d\0s\0 \0\x3F\x04\x40\x04\x38\x04\r\0\n\0"s;
    std::string u16be;
    for (std::size_t i = 0; i < u16le.size(); i += 2) u16be += std::string{u16le[i + 1], u16le[i]};
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Binary;
    };
    const Case cases[] = {
        {"50 letters, three bytes of 1", with(std::string(50, 'a'), 1, 3), true},
        {"50 letters, two bytes of 1", with(std::string(50, 'a'), 1, 2), false},
        {"100 letters, eleven bytes of 2", with(letters, 2, 11), true},
        {"100 letters, ten bytes of 2", with(letters, 2, 10), false},
        {"UTF-8 mark with control bytes", "\xEF\xBB\xBF" + with(letters, 3, 24), false},
        {"UTF-16 LE without mark", u16le + u16le + u16le, false},
        {"UTF-16 BE without mark", u16be + u16be + u16be, false},
        {"UTF-16 LE with mark", "\xFF\xFE" + u16le, false},
        {"zeros", std::string(200, '\0'), true},
        {"executable-like", "\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3E\0\x01\0\0\0"s + std::string(100, '\0'), true},
        {"plain ASCII", "hello world\nsecond line\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsBinaryPrefix(c.Bytes), c.Binary) << c.Name;

    // only UTF-16 passes the Unicode-text test; 8-bit and UTF-8 text do not
    EXPECT_TRUE(LooksUnicodeText(u16le));
    EXPECT_FALSE(LooksUnicodeText("plain ASCII text, quite long enough"));
    EXPECT_FALSE(LooksUnicodeText("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80"));
    EXPECT_FALSE(LooksUnicodeText("aaaaaaaaaaaa"));
    EXPECT_FALSE(LooksUnicodeText(std::string(200, '\x01')));  // one unit over and over
}

TEST(FileKind, MarklessUtf16MixingScriptsIsText) {
    // "Hello Привет Γειά 你好 😀\r\n" as UTF-16 LE without a mark: no single block dominates
    const std::u16string text = u"Hello \u041F\u0440\u0438\u0432\u0435\u0442 \u0393\u03B5\u03B9\u03AC "
                                u"\u4F60\u597D \U0001F600\r\n";
    std::string le, be;
    for (char16_t u : text) {
        le += {char(u & 0xFF), char(u >> 8)};
        be += {char(u >> 8), char(u & 0xFF)};
    }
    EXPECT_TRUE(LooksUnicodeText(le + le));
    EXPECT_TRUE(LooksUnicodeText(be + be));
    EXPECT_FALSE(IsBinaryPrefix(le + le + le));
    // not text: private-use units, a lone surrogate, control units, 8-bit text with a zero byte
    std::string privateUse = le;
    for (int i = 0; i < 6; ++i) privateUse += "\x01\xE0"s;
    EXPECT_FALSE(LooksUnicodeText(privateUse + privateUse));
    EXPECT_FALSE(LooksUnicodeText(le + "\x00\xDC"s + le));
    std::string controls = le;
    for (int i = 0; i < 8; ++i) controls += "\x02\0"s;
    EXPECT_FALSE(LooksUnicodeText(controls));
    EXPECT_FALSE(LooksUnicodeText("plain 8-bit text with \xE9 and \xFC, long enough to judge"));
}

namespace {

struct RunResult {
    int Status;
    std::string Out, Err;
};

RunResult runPenwick(const std::string& args) {
    test::TempDir dir;
    const std::string cmd = std::string(PENWICK_EXE) + " " + args + " >" + dir.File("out") + " 2>" + dir.File("err");
    const int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), test::ReadAll(dir.File("out")), test::ReadAll(dir.File("err"))};
}

}  // namespace

TEST(FileInfoCommand, OneLinePerFile) {
    test::TempDir dir;
    const std::string data = std::string(PENWICK_TEST_DATA) + "/codec/";
    test::WriteAll(dir.File("empty.txt"), "");
    test::WriteAll(dir.File("bin"), std::string(200, '\x01'));
    test::WriteAll(dir.File("unix.txt"), "a\nb\n");
    setenv("LC_ALL", "C", 1);
    const auto r = runPenwick("--info " + data + "test_cp866.txt " + data + "cyrillic_utf16be.txt " + dir.File("empty.txt") +
                              " " + dir.File("missing.txt") + " " + dir.File("bin") + " " + dir.File("unix.txt"));
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "penwick: cannot open " + dir.File("missing.txt") + ": No such file or directory\n");
    const std::string expected =
        "path=" + data + "test_cp866.txt\tkind=text\tencoding=3\tcharset=0\tcodepage=cp1252\tlinebreak=0\thighlighter=Text File\tsize=6\tcrc=" +
        CrcOf(test::ReadAll(data + "test_cp866.txt")) + "\n" +
        "path=" + data + "cyrillic_utf16be.txt\tkind=text\tencoding=2\tcharset=10\tcodepage=utf-16\tlinebreak=0\thighlighter=Text File\tsize=54\tcrc=" +
        CrcOf(test::ReadAll(data + "cyrillic_utf16be.txt")) + "\n" +
        "path=" + dir.File("empty.txt") + "\tkind=text\tencoding=3\tcharset=0\tcodepage=cp1252\tlinebreak=0\thighlighter=Text File\tsize=0\tcrc=$00000000\n" +
        "path=" + dir.File("bin") + "\tkind=hex\tencoding=3\tcharset=0\tcodepage=cp1252\tlinebreak=0\thighlighter=Text File\tsize=200\tcrc=" +
        CrcOf(std::string(200, '\x01')) + "\n" + "path=" + dir.File("unix.txt") +
        "\tkind=text\tencoding=3\tcharset=0\tcodepage=cp1252\tlinebreak=1\thighlighter=Text File\tsize=4\tcrc=" + CrcOf("a\nb\n") + "\n";
    EXPECT_EQ(r.Out, expected);
    // DOS Cyrillic is guessed only where the ANSI code page is the Cyrillic one
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    const auto ru = runPenwick("--info " + data + "test_cp866.txt");
    EXPECT_NE(ru.Out.find("\tencoding=3\tcharset=1\t"), std::string::npos) << ru.Out;
    setenv("LC_ALL", "C", 1);

    const auto ok = runPenwick("--info " + data + "latin_utf8.txt");
    EXPECT_EQ(ok.Status, 0);
    EXPECT_NE(ok.Out.find("\tkind=text\tencoding=0\tcharset=9\tcodepage=utf-8\tlinebreak=1\t"), std::string::npos) << ok.Out;

    const auto none = runPenwick("--info");
    EXPECT_EQ(none.Status, 2);
    const auto folder = runPenwick("--info " + dir.Path());
    EXPECT_EQ(folder.Status, 1);
    EXPECT_EQ(folder.Err, "penwick: cannot open " + dir.Path() + ": it is a folder, not a regular file\n");
}

// Charset 0 reads through the `AnsiCodePage` setting in the command-line modes too, not only in
// the editor; 0 or no setting means the locale's page.
TEST(FileInfoCommand, AnsiTextFollowsTheCodePageSetting) {
    test::TempDir dir;
    test::WriteAll(dir.File("cafe.txt"), "caf\xE9\n");  // é in 1252, й in 1251, é in 1250
    struct Case {
        const char* Locale;
        int Setting;  // -1: none stored
        const char* Expected;
    };
    const Case cases[] = {
        {"C", -1, "cp1252"},
        {"ru_RU.UTF-8", -1, "cp1251"},
        {"C", 1251, "cp1251"},
        {"ru_RU.UTF-8", 1250, "cp1250"},
        {"ru_RU.UTF-8", 0, "cp1251"},
        {"C", 932, "cp1252"},  // a multi-byte page cannot read ANSI text: the locale's page
    };
    for (const auto& c : cases) {
        TRegistryEx reg;
        ASSERT_TRUE(reg.OpenKey(kMainKey, true));
        if (c.Setting < 0) reg.DeleteValue("AnsiCodePage");
        else reg.WriteInteger("AnsiCodePage", c.Setting);
        reg.CloseKey();
        setenv("LC_ALL", c.Locale, 1);
        const auto r = runPenwick("--info " + dir.File("cafe.txt"));
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_NE(r.Out.find("\tcharset=0\tcodepage=" + std::string(c.Expected) + "\t"), std::string::npos)
            << c.Locale << " " << c.Setting << ": " << r.Out;
    }
    unsetenv("LC_ALL");
}

// The language is the one a first open would choose, from the list as the user left it: hidden
// languages are skipped and a stored filter override counts.
TEST(FileInfoCommand, HighlighterFollowsHiddenLanguagesAndStoredFilters) {
    test::TempDir dir;
    for (const char* name : {"x.bat", "x.inc", "x.pas", "x.log", "run"}) test::WriteAll(dir.File(name), "text\n");
    test::WriteAll(dir.File("script"), "#!/usr/bin/env python3\nprint(1)\n");
    auto highlighters = [&] {
        std::string all;
        for (const char* name : {"x.bat", "x.inc", "x.pas", "x.log", "run", "script"}) {
            const auto r = runPenwick("--info " + dir.File(name));
            const auto at = r.Out.find("\thighlighter=");
            all += at == std::string::npos ? std::string("?") : r.Out.substr(at + 13, r.Out.find('\t', at + 1) - at - 13);
            all += ";";
        }
        return all;
    };
    EXPECT_EQ(highlighters(), "MS-DOS Batch File;CA-Clipper File;Pascal File;Text File;Text File;Python File;");
    {
        TRegistryEx reg;
        ASSERT_TRUE(reg.OpenKey(kMainKey, true));
        reg.WriteText("notUsedHL", "0-5-");  // the batch and the Clipper languages
        reg.CloseKey();
        ASSERT_TRUE(reg.OpenKey(std::string(kMainKey) + "Color\\Python File\\", true));
        reg.WriteText("DefaultFilter", "Python Files (*.py;*.log)|*.py;*.log");
        reg.CloseKey();
    }
    EXPECT_EQ(highlighters(), "Text File;Cache File;Pascal File;Python File;Text File;Python File;");
}

// Text beyond what the editor can address opens as bytes: decided before decoding, from the size and
// the encoding, and counted exactly only between the bounds (sparse files: nothing big is written).
TEST(TextSizeLimit, DecidedFromSizeAndEncoding) {
    test::TempDir dir;
    const std::int64_t twoGiB = std::int64_t(1) << 31;
    auto sparse = [&](const std::string& name, const std::string& start, std::int64_t size) {
        test::WriteAll(dir.File(name), start);
        std::filesystem::resize_file(dir.File(name), static_cast<std::uintmax_t>(size));
        return dir.File(name);
    };
    EXPECT_EQ(TextSizeBeyondLimit(sparse("ansi", "text", twoGiB)), twoGiB);
    EXPECT_EQ(TextSizeBeyondLimit(sparse("utf8", "\xEF\xBB\xBF", twoGiB + 3)), twoGiB);
    EXPECT_EQ(TextSizeBeyondLimit(sparse("utf16", "\xFF\xFE", 2 + 2 * twoGiB)), twoGiB);
    // 2^31 - 1 bytes of UTF-8 after the mark still fit (the mark is not text)
    EXPECT_EQ(TextSizeBeyondLimit(sparse("fits", "\xEF\xBB\xBF", kMaxTextBytes + 3)), 0);

    // between the bounds the text is counted: "é" is one byte in the code page, two in UTF-8
    SetAnsiCodePageSource([] { return 1252; });
    test::WriteAll(dir.File("latin"), std::string(10, '\xE9'));
    EXPECT_EQ(TextSizeBeyondLimit(dir.File("latin"), 19), 20);
    EXPECT_EQ(TextSizeBeyondLimit(dir.File("latin"), 20), 0);
    SetAnsiCodePageSource({});
    test::WriteAll(dir.File("wide"), "\xFF\xFE" + "a\0\x16\x04"s + "b\0"s);  // "aЖb"
    EXPECT_EQ(TextSizeBeyondLimit(dir.File("wide"), 2), 3);  // three units: more than 2 at least
    EXPECT_EQ(TextSizeBeyondLimit(dir.File("wide"), 3), 4);  // counted: 1 + 2 + 1
    EXPECT_EQ(TextSizeBeyondLimit(dir.File("wide"), 4), 0);
    EXPECT_THROW(TextSizeBeyondLimit(dir.File("missing")), EFileError);
}

