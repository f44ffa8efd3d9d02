// The text document: loading and saving bytes, charset reinterpretation, code pages.
#include <gtest/gtest.h>

#include <string>

#include "TempProfile.h"
#include "config/uGeneralOptions.h"
#include "config/uRegistryEx.h"
#include "base/SynUnicode.h"
#include "base/uCodepages.h"
#include "documents/uTextDocument.h"

using namespace penwick;
using namespace std::string_literals;

namespace {

// Every test here reads ANSI text as code page 1251, whatever the machine's locale.
class CodecDocument : public ::testing::Test {
protected:
    void SetUp() override { SetAnsiCodePageSource([] { return 1251; }); }
    void TearDown() override { SetAnsiCodePageSource({}); }

    static TTextDocument loaded(const std::string& bytes) {
        TTextDocument doc;
        doc.LoadFromBytes(bytes);
        return doc;
    }
};

std::string corpus(const std::string& name) { return test::ReadAll(std::string(PENWICK_TEST_DATA) + "/codec/" + name); }

const std::string kTestUtf8 = "\xD0\xA2\xD0\xB5\xD1\x81\xD1\x82";  // "Тест"

}  // namespace

TEST_F(CodecDocument, UnchangedFilesComeBackByteForByte) {
    struct Case {
        const char* Name;
        std::string Bytes;
        TEncoding Encoding;
        TLineBreakStyle Style;
    };
    const std::string u8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // "Привет"
    const Case cases[] = {
        {"ANSI DOS, final break", "one\r\ntwo\r\n", TEncoding::Ansi, TLineBreakStyle::Dos},
        {"ANSI Unix, no final break", "one\ntwo", TEncoding::Ansi, TLineBreakStyle::Unix},
        {"ANSI Mac", "one\rtwo\r", TEncoding::Ansi, TLineBreakStyle::Mac},
        {"ANSI mixed breaks", "a\r\nb\nc\rd", TEncoding::Ansi, TLineBreakStyle::Dos},
        {"ANSI all 256 bytes", [] { std::string s; for (int b = 0; b < 256; ++b) s += char(b); return s; }(),
         TEncoding::Ansi, TLineBreakStyle::Dos},
        {"UTF-8 with mark, DOS", "\xEF\xBB\xBF" + u8 + "\r\n" + u8, TEncoding::Utf8, TLineBreakStyle::Dos},
        {"UTF-8 without mark, Unix, final break", u8 + "\n" + u8 + "\n", TEncoding::Utf8, TLineBreakStyle::Unix},
        {"UTF-8 then malformed bytes: 8-bit", u8 + "\n\xFF\xC0 tail\n", TEncoding::Ansi, TLineBreakStyle::Unix},
        {"UTF-8, malformed past 64 KiB", u8 + std::string(70000, '.') + "\n\xFF\xC0\n", TEncoding::Utf8,
         TLineBreakStyle::Unix},
        {"UTF-16 LE Unix", "\xFF\xFE" "a\0\n\0b\0\n\0"s, TEncoding::Utf16LE, TLineBreakStyle::Unix},
        {"UTF-16 LE Mac, no final break", "\xFF\xFE" "a\0\r\0b\0"s, TEncoding::Utf16LE, TLineBreakStyle::Mac},
        {"UTF-16 BE DOS", "\xFE\xFF" "\0a\0\r\0\n\x04\x16"s, TEncoding::Utf16BE, TLineBreakStyle::Dos},
        {"UTF-16 odd length", "\xFF\xFE" "a\0b\0c"s, TEncoding::Utf16LE, TLineBreakStyle::Dos},
        {"UTF-16 zero character", "\xFF\xFE" "a\0\0\0b\0"s, TEncoding::Utf16LE, TLineBreakStyle::Dos},
        {"UTF-16 lone surrogate", "\xFF\xFE" "a\0\x00\xD8" "b\0"s, TEncoding::Utf16LE, TLineBreakStyle::Dos},
    };
    for (const auto& c : cases) {
        TTextDocument doc = loaded(c.Bytes);
        EXPECT_EQ(doc.Encoding(), c.Encoding) << c.Name;
        EXPECT_EQ(doc.LineBreakStyle(), c.Style) << c.Name;
        EXPECT_EQ(doc.SaveToBytes(), c.Bytes) << c.Name;
        // the editor handing the same text back is no edit
        doc.SetText(std::string(doc.Text()));
        EXPECT_EQ(doc.SaveToBytes(), c.Bytes) << c.Name << " after SetText of the same text";
    }
}

TEST_F(CodecDocument, LoadedTextIsUtf8) {
    EXPECT_EQ(loaded("\xD2\xE5\xF1\xF2").Text(), kTestUtf8);  // cp1251
    EXPECT_EQ(loaded("\xFF\xFE\x22\x04\x35\x04"s).Text(), "\xD0\xA2\xD0\xB5");
    EXPECT_EQ(loaded("\xFE\xFF\x04\x22\x04\x35"s).Text(), "\xD0\xA2\xD0\xB5");
    TTextDocument zero = loaded("\xFF\xFE" "a\0\0\0b\0"s);
    EXPECT_EQ(zero.Text(), "a\0b"s);  // nothing after a zero character is lost
}

TEST_F(CodecDocument, LinesKeepTheirBreaksUntilConverted) {
    // an edit elsewhere leaves every loaded break as it was: mixed stays mixed
    TTextDocument doc = loaded("a\r\nb\nc\rd");
    EXPECT_EQ(doc.LineBreakStyle(), TLineBreakStyle::Dos);
    doc.SetText("a\r\nb\nc\rd!\r\ne");
    EXPECT_EQ(doc.SaveToBytes(), "a\r\nb\nc\rd!\r\ne");

    // the style alone is for new lines; only a conversion rewrites the text
    doc = loaded("one\ntwo\n");
    doc.SetLineBreakStyle(TLineBreakStyle::Mac);
    EXPECT_EQ(doc.LineBreakStyle(), TLineBreakStyle::Mac);
    EXPECT_EQ(doc.SaveToBytes(), "one\ntwo\n");
    doc.ConvertLineBreaks(TLineBreakStyle::Mac);
    EXPECT_EQ(doc.SaveToBytes(), "one\rtwo\r");
    doc.ConvertLineBreaks(TLineBreakStyle::Dos);
    EXPECT_EQ(doc.SaveToBytes(), "one\r\ntwo\r\n");

    TTextDocument u16 = loaded("\xFF\xFE" "a\0\r\0\n\0b\0\r\0c\0"s);
    u16.SetText("a\r\nb\rcd");
    EXPECT_EQ(u16.SaveToBytes(), "\xFF\xFE" "a\0\r\0\n\0b\0\r\0c\0d\0"s);
    u16.ConvertLineBreaks(TLineBreakStyle::Unix);
    EXPECT_EQ(u16.SaveToBytes(), "\xFF\xFE" "a\0\n\0b\0\n\0c\0d\0"s);
}

TEST_F(CodecDocument, NewPageIsAnsiDosAndUtf8GetsNoMark) {
    TTextDocument doc;
    EXPECT_EQ(doc.Encoding(), TEncoding::Ansi);
    EXPECT_EQ(doc.Charset(), 0);
    EXPECT_EQ(doc.LineBreakStyle(), TLineBreakStyle::Dos);
    doc.SetText("x\r\ny");
    EXPECT_EQ(doc.SaveToBytes(), "x\r\ny");
    doc.SetCharset(kCharsetUtf8);
    EXPECT_EQ(doc.Encoding(), TEncoding::Utf8);
    EXPECT_EQ(doc.SaveToBytes(), "x\r\ny");
    doc.SetCharset(kCharsetUtf16);
    EXPECT_EQ(doc.SaveToBytes().substr(0, 2), "\xFF\xFE");

    // a UTF-8 file without a mark keeps its lack of one, until it leaves UTF-8 and comes back
    TTextDocument plain = loaded(kTestUtf8 + "\n");
    EXPECT_FALSE(plain.WritesMark());
    plain.SetCharset(kCharsetUtf16);
    plain.SetCharset(kCharsetUtf8);
    EXPECT_EQ(plain.SaveToBytes(), kTestUtf8 + "\n");
}

// A mark is written when the file had one or the text became UTF-16; never merely because the
// charset became UTF-8 (a script would no longer start with "#!").
TEST_F(CodecDocument, MarkOnlyWhenTheFileHadOneOrForUtf16) {
    struct Case {
        const char* name;
        std::string file;
        int charset;
        std::string saved;
    };
    // Charset changes read the same bytes anew; only the mark may differ on the way out.
    const std::string script = "#!/bin/sh\necho \xC3\xA9\n";  // one sequence: loads as ANSI
    const Case cases[] = {
        {"ANSI script to UTF-8", script, kCharsetUtf8, script},
        {"ANSI to UTF-16", "ab", kCharsetUtf16, "\xFF\xFE" "ab"},
        {"UTF-8 with mark stays", "\xEF\xBB\xBF" + kTestUtf8, kCharsetUtf8, "\xEF\xBB\xBF" + kTestUtf8},
        {"UTF-16 with mark to UTF-8", "\xFF\xFE" "a\0b\0"s, kCharsetUtf8, "\xEF\xBB\xBF" "a\0b\0"s},
        {"UTF-8 without mark to UTF-16", kTestUtf8 + "\n", kCharsetUtf16, ""},
    };
    for (const Case& c : cases) {
        TTextDocument doc = loaded(c.file);
        doc.SetCharset(c.charset);
        const std::string bytes = doc.SaveToBytes();
        if (c.saved.empty()) EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << c.name;
        else EXPECT_EQ(bytes, c.saved) << c.name;
    }
}

TEST_F(CodecDocument, BigEndianStaysBigEndian) {
    const std::string be = corpus("cyrillic_utf16be.txt");
    TTextDocument doc = loaded(be);
    EXPECT_EQ(doc.Encoding(), TEncoding::Utf16BE);
    EXPECT_EQ(doc.Charset(), kCharsetUtf16);
    doc.SetCharset(kCharsetUtf16);  // choosing UTF-16 again keeps the byte order
    EXPECT_EQ(doc.Encoding(), TEncoding::Utf16BE);
    EXPECT_EQ(doc.SaveToBytes(), be);
    doc.SetText(doc.Text() + "!");
    EXPECT_EQ(doc.SaveToBytes(), be + "\0!"s);
    // through Windows and back: the bytes read in their own order again
    doc = loaded(be);
    doc.SetCharset(kCharsetWindows);
    EXPECT_EQ(doc.Encoding(), TEncoding::Ansi);
    doc.SetCharset(kCharsetUtf16);
    EXPECT_EQ(doc.Encoding(), TEncoding::Utf16BE);
    EXPECT_EQ(doc.SaveToBytes(), be);
}

TEST_F(CodecDocument, CharsetReinterpretsTheBytesAsLoaded) {
    const std::string dos = corpus("test_cp866.txt");  // "Тест" CR LF in code page 866
    TTextDocument doc = loaded(dos);
    EXPECT_EQ(doc.Charset(), kCharsetWindows);
    EXPECT_TRUE(doc.ApplyFirstOpenCharset());  // looks like DOS Cyrillic
    EXPECT_EQ(doc.Charset(), kCharsetDos);
    EXPECT_EQ(doc.Text(), kTestUtf8 + "\r\n");
    EXPECT_EQ(doc.SaveToBytes(), dos);  // no edit: the file's own bytes

    // trying charsets one after another never accumulates conversions
    for (int cs : {2, 3, 4, 5, 6, 7, 8, 1, 2}) doc.SetCharset(cs);
    doc.SetCharset(kCharsetWindows);
    EXPECT_EQ(doc.Text(), "\xE2\x80\x99\xD2\x90\xD0\xB1\xD0\xB2\r\n");  // the bytes read as 1251: "’Ґбв"
    doc.SetCharset(kCharsetDos);
    EXPECT_EQ(doc.Text(), kTestUtf8 + "\r\n");

    // after an edit the next change starts from the edited text
    doc.SetText(kTestUtf8 + "!\r\n");
    EXPECT_FALSE(doc.HasSnapshot());
    doc.SetCharset(kCharsetWindows);
    EXPECT_EQ(doc.SaveToBytes(), "\x92\xA5\xE1\xE2!\r\n");
}

TEST_F(CodecDocument, SavingInKoi8r) {
    TTextDocument doc = loaded(corpus("test_koi8r.txt"));
    EXPECT_FALSE(doc.ApplyFirstOpenCharset());  // KOI8-R is not DOS Cyrillic
    doc.SetCharset(kCharsetKoi8r);
    EXPECT_EQ(doc.Text(), kTestUtf8 + "\n");
    EXPECT_EQ(doc.Encoding(), TEncoding::Ansi);
    doc.SetText(kTestUtf8 + " \xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94\xD0\x95\xD0\x96\xD0\x97\n");  // + " АБВГДЕЖЗ"
    EXPECT_EQ(doc.SaveToBytes(), "\xF4\xC5\xD3\xD4 \xE1\xE2\xF7\xE7\xE4\xE5\xF6\xFA\n");
    EXPECT_EQ(doc.Charset(), kCharsetKoi8r);
}

TEST_F(CodecDocument, UnicodeCharsetsOnAnsiBytes) {
    // ANSI bytes that are really UTF-8: choosing UTF-8 reads them as such, Windows restores them
    TTextDocument doc = loaded("\xC3\xA9t\xC3\xA9\xFF");  // the last byte is not UTF-8
    EXPECT_EQ(doc.Encoding(), TEncoding::Ansi);
    doc.SetCharset(kCharsetUtf8);
    EXPECT_EQ(doc.Text(), "\xC3\xA9t\xC3\xA9\xFF");
    EXPECT_EQ(doc.SaveToBytes(), "\xC3\xA9t\xC3\xA9\xFF");  // the file had no mark: none is added
    doc.SetCharset(kCharsetWindows);
    EXPECT_EQ(doc.SaveToBytes(), "\xC3\xA9t\xC3\xA9\xFF");
    // an odd byte count read as UTF-16 keeps the odd byte
    doc = loaded("abc");
    doc.SetCharset(kCharsetUtf16);
    EXPECT_EQ(doc.Encoding(), TEncoding::Utf16LE);
    EXPECT_EQ(doc.SaveToBytes(), "\xFF\xFE" "abc");
    doc.SetCharset(kCharsetWindows);
    EXPECT_EQ(doc.Text(), "abc");
}

TEST_F(CodecDocument, UndefinedBytesSurvive) {
    struct Case {
        int CodePage;
        int Charset;  // read through this charset after loading
        std::string Bytes;
    };
    const Case cases[] = {
        {1252, kCharsetWindows, "a\x81\x8D\x8F\x90\x9D z"},
        {1251, kCharsetWindows, "a\x98 z"},
        {1251, 5, "\xA1\xA2\xC7\xFF"},  // ISO 8859-6 leaves A1, A2 and FF undefined
    };
    for (const auto& c : cases) {
        SetAnsiCodePageSource([cp = c.CodePage] { return cp; });
        TTextDocument doc = loaded(c.Bytes);
        doc.SetCharset(c.Charset);
        doc.SetText(doc.Text() + "!");  // an edit: the text is encoded afresh
        EXPECT_EQ(doc.SaveToBytes(), c.Bytes + "!") << c.CodePage << "/" << c.Charset;
    }
}

TEST_F(CodecDocument, UnmappableCharactersAreCounted) {
    TTextDocument doc;
    doc.SetText("a\xE4\xB8\xAD\xF0\x9F\x98\x80z");  // a CJK character and an emoji in a 1251 page
    std::size_t lost = 0;
    EXPECT_EQ(doc.SaveToBytes(&lost), "a??z");
    EXPECT_EQ(lost, 2u);
}

TEST_F(CodecDocument, CorpusFiles) {
    struct Case {
        const char* File;
        TEncoding Encoding;
        int FirstOpenCharset;
        std::string Text;
    };
    const Case cases[] = {
        {"latin_utf8.txt", TEncoding::Utf8, kCharsetUtf8,
         "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e for the na\xC3\xAFve caf\xC3\xA9 owner in \xC3\x85ngstr\xC3\xB6m\n"},
        {"astral_utf8.txt", TEncoding::Utf8, kCharsetUtf8, corpus("astral_utf8.txt")},
        {"test_cp866.txt", TEncoding::Ansi, kCharsetDos, kTestUtf8 + "\r\n"},
        {"test_cp1251.txt", TEncoding::Ansi, kCharsetWindows, kTestUtf8 + "\r\n"},
        {"test_koi8r.txt", TEncoding::Ansi, kCharsetWindows, "\xD1\x84\xD0\x95\xD0\xA3\xD0\xA4\n"},
    };
    for (const auto& c : cases) {
        const std::string bytes = corpus(c.File);
        TTextDocument doc = loaded(bytes);
        doc.ApplyFirstOpenCharset();
        EXPECT_EQ(doc.Encoding(), c.Encoding) << c.File;
        EXPECT_EQ(doc.Charset(), c.FirstOpenCharset) << c.File;
        EXPECT_EQ(doc.Text(), c.Text) << c.File;
        EXPECT_EQ(doc.SaveToBytes(), bytes) << c.File;
    }
}

TEST(CodecCodePages, DosCyrillicNeedsWordsWithinTheFirst5000Bytes) {
    struct Case {
        const char* Name;
        std::string Text;
        bool Expected;
    };
    const std::string dosLetters = "\x8F\xE0\xA8\xA2\xA5\xE2 ";  // "Привет " in 866
    const std::string winLetters = "\xCF\xF0\xE8\xE2\xE5\xF2 ";  // "Привет " in 1251
    std::string quotes;  // cp1252 prose with curly quotes, dashes and an ellipsis
    for (int i = 0; i < 20; ++i) quotes += "He said \x93yes\x94 \x97 and \x91no\x92 \x96 then\x85 ";
    const Case cases[] = {
        {"ASCII", "hello", false},
        {"empty", "", false},
        {"866 word", dosLetters, true},
        {"866 sentence", "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0! \x8A\xA0\xAA \xA4\xA5\xAB\xA0?", true},
        {"1251 letters", winLetters, false},
        {"curly quotes and dashes", quotes, false},
        {"a quote, a dash and a quote side by side, twice", "x \x93\x97\x94 y \x93\x97\x94 z", false},
        {"866 word among many lone 866 bytes", dosLetters + quotes, false},
        {"866 beyond 5000 bytes", std::string(5000, 'a') + dosLetters, false},
        {"866 within 5000 bytes", std::string(4990, 'a') + dosLetters + winLetters + winLetters, true},
        {"box drawing of one kind", std::string(10, '\xC4') + "\xC0\xC1", true},
        {"box drawing spread", "\xC0\xC1\xC2\xC3\xC4\xC5", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LooksDosCyrillic(c.Text), c.Expected) << c.Name;
}

TEST(CodecCodePages, DosGuessOnlyUnderTheCyrillicCodePageAndNeverForUtf8) {
    const std::string dos = "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r\n";
    struct Case {
        const char* Name;
        int CodePage;
        std::string Bytes;
        bool Switches;
    };
    const Case cases[] = {
        {"866 text under 1251", 1251, dos, true},
        {"866 text under 1252", 1252, dos, false},
        {"866 text under 1250", 1250, dos, false},
        {"cp1252 quotes under 1251", 1251, "\x93Quoted\x94 \x97 text\x85\r\n", false},
        {"UTF-8 Cyrillic under 1251", 1251, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n", false},
    };
    for (const auto& c : cases) {
        SetAnsiCodePageSource([cp = c.CodePage] { return cp; });
        TTextDocument doc;
        doc.LoadFromBytes(c.Bytes);
        EXPECT_EQ(doc.WantsDosCharset(), c.Switches) << c.Name;
        EXPECT_EQ(doc.ApplyFirstOpenCharset(), c.Switches) << c.Name;
        EXPECT_EQ(doc.Charset(), c.Switches ? kCharsetDos : (doc.Encoding() == TEncoding::Utf8 ? kCharsetUtf8 : 0))
            << c.Name;
    }
    SetAnsiCodePageSource({});
}

TEST(CodecCodePages, InvalidBytesPastTheProbeRoundTrip) {
    // valid UTF-8 with one "é" up front, then malformed bytes well past the first 64 KiB
    std::string bytes = "caf\xC3\xA9\n" + std::string(70000, 'x') + "\n\xFF\xC0\xE2\x82 latin1 \xE9t\xE9\n";
    TTextDocument doc;
    doc.LoadFromBytes(bytes);
    EXPECT_EQ(doc.Encoding(), TEncoding::Utf8);
    EXPECT_EQ(doc.SaveToBytes(), bytes);
    doc.SetText(doc.Text() + "!");
    EXPECT_EQ(doc.SaveToBytes(), bytes + "!");
}

TEST(CodecCodePages, ConvertCharsetOnBytes) {
    SetAnsiCodePageSource([] { return 1251; });
    EXPECT_EQ(ConvertCharset("\xD2\xE5\xF1\xF2 ok", 0, 1), "\x92\xA5\xE1\xE2 ok");
    EXPECT_EQ(ConvertCharset("\x92\xA5\xE1\xE2", 1, 0), "\xD2\xE5\xF1\xF2");
    EXPECT_EQ(ConvertCharset("\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7", 0, 2), "\xE1\xE2\xF7\xE7\xE4\xE5\xF6\xFA");
    EXPECT_EQ(ConvertCharset("\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7", 0, 4), "\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7");
    EXPECT_EQ(ConvertCharset("\xD2\xE5\xF1\xF2", 0, 9), kTestUtf8);
    EXPECT_EQ(ConvertCharset(kTestUtf8, 9, 0), "\xD2\xE5\xF1\xF2");
    SetAnsiCodePageSource({});
}

TEST(CodecCodePages, AnsiCodePageFollowsTheSettingElseTheLocale) {
    setenv("LC_ALL", "", 1);
    setenv("LC_CTYPE", "bg_BG.UTF-8", 1);
    setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(UserAnsiCodePage(), 1251);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(UserAnsiCodePage(), 1252);

    TRegistryEx reg;
    ASSERT_TRUE(reg.OpenKey(kMainKey, true));
    reg.WriteInteger("AnsiCodePage", 1250);
    // The code pages know no settings store until the entry point hands them the setting.
    EXPECT_EQ(UserAnsiCodePage(), 1252);
    InstallAnsiCodePageSetting();
    EXPECT_EQ(UserAnsiCodePage(), 1250);
    TTextDocument doc;
    doc.LoadFromBytes("\x8A");  // Š in 1250, Љ in 1251
    EXPECT_EQ(doc.Text(), "\xC5\xA0");
    reg.WriteInteger("AnsiCodePage", 0);  // 0: by locale
    EXPECT_EQ(UserAnsiCodePage(), 1252);

    // a setting naming a multi-byte or unknown code page falls back to the locale's page
    reg.WriteInteger("AnsiCodePage", 932);
    EXPECT_EQ(TCodePage::ForCharset(0)->CharOf(0xE9), U'\u00E9');
    reg.WriteInteger("AnsiCodePage", 4242);
    EXPECT_EQ(TCodePage::ForCharset(0)->CharOf(0xE9), U'\u00E9');
    SetAnsiCodePageSource({});
}

// The decoder works eight bytes at a time: ASCII runs, letters and mixtures starting at every
// offset and ending at every length give each byte's own character, and a reused buffer holds
// only the last text.
TEST(CodecCodePages, DecodingGivesEachBytesCharacterAtAnyAlignment) {
    const auto page = TCodePage::ForNumber(1251);
    const std::string patterns[] = {
        "plain ascii text, long enough for several words",
        "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0 \xE4\xEE\xEC \xF0\xE5\xEA\xE0 \xE3\xEE\xF0\xEE\xE4",
        "abcdefg\xE0bcdefgh\x98\x88ijklmnop\xFF\x80\x81\x82\x83\x84\x85\x86\x87 tail",
    };
    std::string out = std::string(500, 'x');
    for (const std::string& pattern : patterns) {
        for (std::size_t from = 0; from < 9; ++from) {
            for (std::size_t len = 0; from + len <= pattern.size(); ++len) {
                const std::string_view bytes = std::string_view(pattern).substr(from, len);
                std::string expected;
                for (const char c : bytes) AppendUtf8(expected, page->CharOf(static_cast<std::uint8_t>(c)));
                page->DecodeInto(bytes, out);
                ASSERT_EQ(out, expected) << "from " << from << " length " << len;
            }
        }
    }
}

TEST(CodecCodePages, EveryCodePageRoundTripsEveryByte) {
    for (int cs = 1; cs <= 8; ++cs) {
        const auto page = TCodePage::ForCharset(cs);
        std::string all;
        for (int b = 0; b < 256; ++b) all += char(b);
        const std::string text = page->Decode(all);
        std::size_t lost = 0;
        EXPECT_EQ(page->Encode(text, &lost), all) << CharsetCaption(cs);
        EXPECT_EQ(lost, 0u) << CharsetCaption(cs);
    }
    EXPECT_EQ(CharsetCaption(5), "ISO-8859-6");
    EXPECT_EQ(CharsetCaption(10), "UTF-16");
    EXPECT_EQ(CharsetCaption(11), "");
}
