// The shared helpers: size texts, escapes, replacement, line breaks, file primitives.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempProfile.h"
#include "base/uUtils.h"

using namespace penwick;
using namespace std::string_literals;

TEST(Utils, FileSizeText) {
    const TNumberFormat english{".", ","}, german{",", "."};
    struct Case {
        std::int64_t Size;
        const char* English;
        const char* German;
    };
    // In English the size below 1 GB keeps one decimal, while in German a trailing ",0" is
    // dropped; from 9.5 MB on no decimal is shown and rounding is to even.
    const Case cases[] = {
        {0, "0 Byte", "0 Byte"},
        {1, "0.0 KB", "0 KB"},  // ",0" before the unit is dropped
        {1023, "1.0 KB", "1 KB"},
        {3 * 1024, "3.0 KB", "3 KB"},
        {1536, "1.5 KB", "1,5 KB"},
        {1048575, "1,024.0 KB", "1.024 KB"},
        {1048576, "1.0 MB", "1 MB"},
        {9 * 1048576 + 1048576 / 4, "9.2 MB", "9,2 MB"},
        {9 * 1048576 + 1048576 / 2, "10 MB", "10 MB"},  // 9.5 rounds to 10, which is above 9
        {9 * 1048576 + 1048576 * 3 / 4, "10 MB", "10 MB"},
        {10 * 1048576 + 1048576 / 2, "10 MB", "10 MB"},  // ties to even
        {11 * 1048576 + 1048576 / 2, "12 MB", "12 MB"},
        {1073741823, "1024 MB", "1024 MB"},
        {1073741824, "1 GB", "1 GB"},
        {5LL * 1073741824 + 1073741824 / 2, "6 GB", "6 GB"},
        {-1, "n.a.", "n.a."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileSizeText(c.Size, english), c.English) << c.Size;
        // A negative size stands for an unknown one and gives "n.a." in both formats.
        EXPECT_EQ(FileSizeText(c.Size, german), c.German) << c.Size;
    }
}

TEST(Utils, FileTimeTextHasNoZoneShift) {
    // LC_ALL=C keeps the day and month names in English.
    setenv("LC_ALL", "C", 1);
    // A zone far from UTC makes any shift visible: the expected text reads the UTC clock time.
    setenv("TZ", "Asia/Tokyo", 1);
    // tzset makes the C library pick up the new TZ value.
    tzset();
    const auto t = std::chrono::system_clock::from_time_t(1700000000);  // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(FileTimeText(t), "Tuesday, 14. November, 2023 22:13:20");
}

TEST(Utils, DecodeEscapes) {
    struct Case {
        const char* In;
        std::string Out;
    };
    const Case cases[] = {
        {R"(a\\b)", "a\\b"},
        {R"(one\ntwo)", "one\r\ntwo"},
        {R"(\r\t\a\b\v\f\s)", "\r\t\a\b\v\n "},
        {R"(\65\066\0x)", "AB\0x"s},
        {R"(\255\256)", "\xC3\xBF\x19" "6"},  // 256 is too big: "\25" then "6"
        {R"(\q\"end\)", "q\"end\\"},
        {"", ""},
    };
    // Numeric escapes are decimal code points written as UTF-8, so 255 becomes two bytes; an
    // unknown escape keeps its character and a lone final backslash stays.
    for (const auto& c : cases) EXPECT_EQ(DecodeEscapes(c.In), c.Out) << c.In;
    // The second argument replaces the CRLF that "\n" gives by default.
    EXPECT_EQ(DecodeEscapes(R"(a\nb)", "\n"), "a\nb");
}

TEST(Utils, ReplaceText) {
    struct Case {
        const char* Text;
        const char* Pattern;
        const char* Replacement;
        int Flags;
        const char* Out;
    };
    const Case cases[] = {
        {"a-b-c", "-", "+", 0, "a+b-c"},
        {"a-b-c", "-", "+", kReplaceAll, "a+b+c"},
        {"Cat cat CAT", "cat", "dog", kReplaceAll, "Cat dog CAT"},
        {"Cat cat CAT", "cat", "dog", kReplaceAll | kReplaceIgnoreCase, "dog dog dog"},
        {"Cat cat CAT", "cat", "dog", kReplaceIgnoreCase, "dog cat CAT"},
        {"\xD0\x9C\xD0\xB8\xD1\x80 \xD0\xBC\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\x98\xD0\xA0", "x",
         kReplaceAll | kReplaceIgnoreCase, "x x"},  // "Мир мир" with "мИР"
        {"aaa", "aa", "b", kReplaceAll, "ba"},
        {"", "a", "b", kReplaceAll, ""},
        {"abc", "", "b", kReplaceAll, "abc"},
    };
    // Without kReplaceAll only the first match changes; matches do not overlap, so "aaa" gives
    // "ba", and an empty pattern leaves the text as it is.
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceText(c.Text, c.Pattern, c.Replacement, c.Flags), c.Out) << c.Text << " / " << c.Pattern;
}

TEST(Utils, ReplaceEveryAndLineBreaks) {
    // ReplaceEvery repeats its pass until the pattern is gone: five spaces become three, then two,
    // then one.
    EXPECT_EQ(ReplaceEvery("a     b  c", "  ", " "), "a b c");
    EXPECT_EQ(ReplaceEvery("xaabb", "ab", ""), "x");
    EXPECT_EQ(ReplaceEvery("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceEvery("a-b", "-", "--"), "a--b");  // would never end: one pass instead

    EXPECT_EQ(ConvertLineBreaks("a\r\nb\nc\rd", 1), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(ConvertLineBreaks("a\r\nb\nc\rd", 2), "a\nb\nc\nd");
    // Style 3 turns only CRLF into CR and leaves a lone LF as it is; style 0 changes nothing.
    EXPECT_EQ(ConvertLineBreaks("a\r\nb\nc\rd", 3), "a\rb\nc\rd");
    EXPECT_EQ(ConvertLineBreaks("a\r\nb", 0), "a\r\nb");
}

TEST(Utils, SplitAndStrip) {
    // SplitAt trims each piece and drops the empty ones, while SplitFields below keeps empty
    // fields, a trailing one included.
    EXPECT_EQ(SplitAt(';', " a ; ;b\t;; c d "), (std::vector<std::string>{"a", "b", "c d"}));
    EXPECT_TRUE(SplitAt(',', " , ").empty());
    EXPECT_EQ(SplitFields('*', " a ** b*"), (std::vector<std::string>{"a", "", "b", ""}));
    // Ampersands, a trailing colon and trailing dots are removed.
    EXPECT_EQ(StripCaptionChars("&Save as...:"), "Save as");
}

TEST(Utils, FilePrimitives) {
    test::TempDir dir;
    const std::string f = dir.File("a.txt");
    // A file that does not exist yet reports size 0 rather than throwing.
    EXPECT_EQ(FileSizeOf(f), 0);
    WriteTextFile(f, "");
    EXPECT_TRUE(access(f.c_str(), F_OK) == 0);  // an empty text still creates the file
    WriteTextFile(f, "0123456789");
    EXPECT_EQ(FileSizeOf(f), 10);
    EXPECT_EQ(ReadFilePrefix(f, 4), "0123");
    // A prefix length of 0 means the whole file.
    EXPECT_EQ(ReadFilePrefix(f, 0), "0123456789");
    EXPECT_EQ(ReadFilePrefix(f, 99), "0123456789");
    EXPECT_THROW(ReadFilePrefix(dir.File("missing"), 4), EFileError);
}

TEST(Utils, SaveFileAtomically) {
    test::TempDir dir;
    const std::string target = dir.File("data.txt");
    test::WriteAll(target, "old");
    chmod(target.c_str(), 0640);
    SaveFileAtomically(target, "new");
    EXPECT_EQ(test::ReadAll(target), "new");
    struct stat st {};
    stat(target.c_str(), &st);
    // The rewrite keeps the permission bits of the file it replaces.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // through a symbolic link: the link stays, its target changes
    const std::string link = dir.File("link.txt");
    ASSERT_EQ(symlink("data.txt", link.c_str()), 0);
    SaveFileAtomically(link, "via link");
    struct stat lst {};
    lstat(link.c_str(), &lst);
    EXPECT_TRUE(S_ISLNK(lst.st_mode));
    EXPECT_EQ(test::ReadAll(target), "via link");

    // A folder that cannot be written (for a user other than root): the file is rewritten in
    // place, the folder is not touched (SaveFile.* and SaveAsNobody.* cover it as another user).
    if (geteuid() != 0) {
        // The folder is made read-only so no new file can be created beside the target; its mode
        // is restored right after, so the temporary folder can still be removed.
        chmod(dir.Path().c_str(), 0555);
        SaveFileAtomically(target, "in place");
        chmod(dir.Path().c_str(), 0755);
        EXPECT_EQ(test::ReadAll(target), "in place");
        SaveFileAtomically(link, "via link");
    }
    // a folder in place of the file, and a missing folder
    EXPECT_THROW(SaveFileAtomically(dir.Path(), "x"), EFileError);
    // A missing parent folder raises EFileError, as a folder in place of the file does.
    EXPECT_THROW(SaveFileAtomically(dir.File("no/such/file"), "x"), EFileError);
    // no temporary file is left behind
    EXPECT_EQ(system(("test $(ls -A " + dir.Path() + " | wc -l) -eq 2").c_str()), 0);
}

TEST(Utils, LooksBinaryThresholds) {
    // Puts count copies of value at bytes 5, 12, 19 and so on of an all-"x" text.
    auto withBytes = [](std::size_t size, char value, int count) {
        std::string s(size, 'x');
        for (int i = 0; i < count; ++i) s[5 + 7 * i] = value;
        return s;
    };
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Binary;
    };
    // Short texts turn binary at three control bytes from 1 to 7, texts of 100 bytes at eleven;
    // tabs and breaks never count.
    const Case cases[] = {
        {"50 bytes, three of value 1", withBytes(50, 1, 3), true},
        {"50 bytes, two of value 1", withBytes(50, 1, 2), false},
        {"50 bytes, many of value 8", withBytes(50, 8, 6), false},  // only 1 to 7 count when short
        {"100 bytes, eleven of value 2", withBytes(100, 2, 11), true},
        {"100 bytes, ten of value 2", withBytes(100, 2, 10), false},
        {"100 bytes, tabs and breaks", withBytes(100, '\n', 12), false},
        {"100 bytes, zeros", withBytes(100, 0, 11), true},
        {"empty", "", false},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(LooksBinaryPrefix(c.Bytes), c.Binary) << c.Name;
        test::WriteAll(dir.File("f"), c.Bytes + std::string(500, 'y'));
        // The file form is checked only on the 100-byte cases, whose verdict must hold with 500
        // more text bytes after them.
        if (c.Bytes.size() == 100) EXPECT_EQ(LooksBinary(dir.File("f")), c.Binary) << c.Name << " (file)";
    }
    // A missing file is reported as not binary instead of throwing.
    EXPECT_FALSE(LooksBinary(dir.File("missing")));
}
