// Encoding detection, line splitting and the UTF conversions under it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/SynUnicode.h"

using namespace penwick;
using namespace std::string_literals;

namespace {

// "é" as UTF-8: a well-formed two-byte sequence.
const std::string E = "\xC3\xA9";

// One row of the detection table: a label printed on failure, the raw bytes, and the encoding both
// DetectEncoding overloads must report for them.
struct DetectCase {
    const char* Name;
    std::string Bytes;
    TEncoding Expected;
};

}  // namespace

// A single well-formed multi-byte sequence is enough for Utf8 (see "abc" + E), while one malformed
// byte among good ones turns the result to Ansi. Only bytes inside the first kUtf8ProbeSize are
// judged: a sequence that starts in the window counts even if it runs past the end, and faults or
// sequences wholly past the window are not seen. Zero bytes at alternating positions give UTF-16
// without a mark, but a lone zero in 8-bit text does not.
TEST(CodecDetect, EncodingOfLeadingBytes) {
    // Exactly one probe window of ASCII. substr(1) and substr(2) shorten it so that the following
    // sequence starts at the last or the second-to-last probe byte.
    const std::string ascii64k(kUtf8ProbeSize, 'a');
    const DetectCase cases[] = {
        {"plain ASCII", "just some text\r\n", TEncoding::Ansi},
        {"empty", "", TEncoding::Ansi},
        {"UTF-8 mark", "\xEF\xBB\xBFx", TEncoding::Utf8},
        {"mark alone", "\xEF\xBB\xBF", TEncoding::Utf8},
        {"one accented letter in JSON", "{\"name\":\"Jos" + E + "\"}\n", TEncoding::Utf8},
        {"copyright sign in a comment", "// \xC2\xA9 2024\nint x;\n", TEncoding::Utf8},
        {"a single sequence at the very end", "abc" + E, TEncoding::Utf8},
        {"4 sequences + 2 bytes", "a" + E + E + "b" + E + E + "cd", TEncoding::Utf8},
        {"3 sequences then C0", E + E + E + "\xC0" + E + E, TEncoding::Ansi},
        {"sequences side by side (Cyrillic)", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", TEncoding::Utf8},
        {"CJK side by side", "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD", TEncoding::Utf8},
        {"4-byte sequences", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80!", TEncoding::Utf8},
        {"overlong E0 80", "\xE0\x80\x80" + E + E + E + "xx", TEncoding::Ansi},
        {"overlong C0 AF", "\xC0\xAF" + E, TEncoding::Ansi},
        {"surrogate ED A0", "\xED\xA0\x80" + E + E + E + "xx", TEncoding::Ansi},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80" + E + E + E + "xx", TEncoding::Ansi},
        {"too many continuations", "\xC3\xA9\xA9" + E + E + E + "xx", TEncoding::Ansi},
        {"cut off by the end of the file", E + E + E + "\xE2\x82", TEncoding::Ansi},
        {"malformed byte after many good ones", E + E + E + E + E + "\xFF", TEncoding::Ansi},
        {"cp1252 curly quotes", "He said \x93hi\x94 \x97 twice", TEncoding::Ansi},
        {"cp1252 accented letter", "caf\xE9 au lait", TEncoding::Ansi},
        {"sequences within the first 64 KiB", std::string(9000, 'a') + E, TEncoding::Utf8},
        {"first sequence past 64 KiB", ascii64k + E + E, TEncoding::Ansi},
        {"a sequence cut at the 64 KiB edge", ascii64k.substr(1) + "\xE2\x82\xAC", TEncoding::Utf8},
        {"a 4-byte sequence from the last probe byte", ascii64k.substr(1) + "\xF0\x9F\x98\x80", TEncoding::Utf8},
        {"malformed past 64 KiB", ascii64k.substr(2) + E + "\xFF\xFE", TEncoding::Utf8},
        {"cp1251 text", "\xD2\xE5\xF1\xF2 \xD2\xE5\xF1\xF2", TEncoding::Ansi},
        {"FF FE", "\xFF\xFEh\0i\0"s, TEncoding::Utf16LE},
        {"FE FF", "\xFE\xFF\0h\0i"s, TEncoding::Utf16BE},
        {"FF FE alone", "\xFF\xFE", TEncoding::Utf16LE},
        {"single byte", "\xFF", TEncoding::Ansi},
        {"UTF-16 LE without mark", "h\0i\0!\0"s, TEncoding::Utf16LE},
        {"UTF-16 BE without mark", "\0h\0i\0!"s, TEncoding::Utf16BE},
        {"UTF-16 LE without mark mixing scripts", "a\0 \0\x16\x04\x3B\x04 \0\xB1\x03 \0\x2D\x4E.\0"s, TEncoding::Utf16LE},
        {"UTF-16 LE without mark, two lines", "a\0b\0\r\0\n\0c\0"s, TEncoding::Utf16LE},
        {"8-bit lines with a zero byte", "ab\0cd\r\nline two\r\n"s, TEncoding::Ansi},
        {"one zero byte in a line of 8-bit text", "The quick brown fox\0 jumps over the lazy dog again and again."s, TEncoding::Ansi},
    };
    // Each case runs twice. The stream copy has a 3-byte "pre" prefix and is positioned past it,
    // so detection must start at the current read position rather than at the start of the stream.
    // It must also leave that position where it was.
    for (const auto& c : cases) {
        EXPECT_EQ(DetectEncoding(c.Bytes), c.Expected) << c.Name;
        std::istringstream stream("pre" + c.Bytes);
        stream.seekg(3);
        EXPECT_EQ(DetectEncoding(stream), c.Expected) << c.Name << " (stream)";
        EXPECT_EQ(stream.tellg(), 3) << c.Name << ": the stream position is kept";
    }
}

// SetText treats CR LF, LF, CR, VT, FF, U+2028 and U+2029 each as one break. A final break adds no
// empty line, so "h\r\n" gives eight lines, not nine. GetText joins the lines with CR LF and adds
// no break after the last one.
TEST(CodecDetect, WideStringsSplitAndJoin) {
    TWideStrings list;
    list.SetText(u"a\r\nb\nc\rd\ve\ff\u2028g\u2029h\r\n");
    const std::vector<std::u16string> expected = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"};
    EXPECT_EQ(list.Lines(), expected);
    EXPECT_EQ(list.GetText(), u"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh");

    // CR CR LF is two breaks; a zero character is kept as text
    list.SetText(std::u16string(u"x\r\r\ny\0z", 7));
    // The lines are "x", an empty line between the lone CR and the CR LF, and "y\0z". The zero
    // survives only because the string was built with an explicit length of 7.
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.Lines()[1], u"");
    EXPECT_EQ(list.Lines()[2], std::u16string(u"y\0z", 3));
}

// Every input is mark, Ж, LF, "z". Reading gives two lines. Writing with the mark flag set
// reproduces the bytes, except that the line break becomes CR LF.
TEST(CodecDetect, ReadAndWriteUnicodeText) {
    struct Case {
        TEncoding Encoding;
        std::string Bytes;
    };
    // "Ж\n" in each encoding, with its mark
    const Case cases[] = {
        {TEncoding::Utf8, "\xEF\xBB\xBF\xD0\x96\nz"},
        {TEncoding::Utf16LE, "\xFF\xFE\x16\x04\n\0z\0"s},
        {TEncoding::Utf16BE, "\xFE\xFF\x04\x16\0\n\0z"s},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.Bytes);
        TWideStrings list;
        ReadUnicodeText(in, c.Encoding, list);
        ASSERT_EQ(list.Count(), 2u) << int(c.Encoding);
        EXPECT_EQ(list.Lines()[0], u"\u0416");
        std::ostringstream out;
        WriteUnicodeText(list, out, c.Encoding, true);
        // written back with CR LF between the lines
        std::string expected = c.Bytes;
        // The CR goes just before the LF. In UTF-8 that is after the 3-byte mark and the 2-byte Ж
        // (offset 5). In UTF-16 it is after the 2-byte mark and one 2-byte unit (offset 4), in the
        // file's own byte order.
        if (c.Encoding == TEncoding::Utf8) expected.insert(5, "\r");
        if (c.Encoding == TEncoding::Utf16LE) expected.insert(4, "\r\0"s);
        if (c.Encoding == TEncoding::Utf16BE) expected.insert(4, "\0\r"s);
        EXPECT_EQ(out.str(), expected) << int(c.Encoding);
    }
    // without a mark the text starts at the first byte; an odd last byte is dropped
    std::istringstream odd("h\0i\0!"s);
    TWideStrings list;
    ReadUnicodeText(odd, TEncoding::Utf16LE, list);
    EXPECT_EQ(list.GetText(), u"hi");
}

TEST(CodecDetect, AnsiLinesAndStyles) {
    const std::vector<std::string> lines = {"a", "", "b", std::string("c\0d", 3)};
    // The 10 bytes hold a, CR LF, LF, b, CR, c, zero, d, LF. CR LF, LF and CR each end one line,
    // the trailing LF adds no empty line, and the zero byte stays inside "c\0d".
    EXPECT_EQ(SplitAnsiLines(std::string("a\r\n\nb\rc\0d\n", 10)), lines);
    EXPECT_EQ(SplitAnsiLines("one"), std::vector<std::string>{"one"});
    EXPECT_TRUE(SplitAnsiLines("").empty());

    struct Case {
        const char* Text;
        TLineBreakStyle Style;
    };
    const Case cases[] = {
        {"a\r\nb", TLineBreakStyle::Dos}, {"a\nb\n", TLineBreakStyle::Unix}, {"a\rb", TLineBreakStyle::Mac},
        {"a\r\nb\nc", TLineBreakStyle::Dos},  // mixed: DOS
        {"no break", TLineBreakStyle::Dos},
    };
    // Text with no break at all reports Dos, the same style the mixed case reports.
    for (const auto& c : cases) EXPECT_EQ(DetectLineBreakStyle(c.Text), c.Style) << c.Text;
}

TEST(CodecDetect, Utf16ConversionKeepsEveryUnit) {
    // a surrogate pair, then a lone high and a lone low surrogate
    const std::string le = "\x3D\xD8\x00\xDE" "\x00\xD8" "A\0" "\x00\xDC"s;
    // The bytes D83D DE00 form a pair for U+1F600, which is followed by a lone D800, "A" and a
    // lone DC00. Converting back must give the same bytes, so the lone surrogates pass through the
    // UTF-8 form and come back unchanged.
    const std::string utf8 = Utf16BytesToUtf8(le, false);
    EXPECT_EQ(utf8.substr(0, 4), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16Bytes(utf8, false), le);

    std::size_t invalid = 0;
    // With true the units come out high byte first: "a" is 00 61. The invalid FF becomes U+FFFD
    // and is counted once.
    EXPECT_EQ(Utf8ToUtf16Bytes("a\xFF", true, &invalid), "\0a\xFF\xFD"s);
    EXPECT_EQ(invalid, 1u);
}

// A lead byte counts as one character and a continuation byte counts as none. A four-byte lead
// costs two UTF-16 units even when it stands alone, and bytes F5 to FF cost one unit each.
TEST(CodecDetect, CountsOfUtf8Text) {
    struct CountCase {
        const char* Name;
        std::string Text;
        std::int64_t Characters, Utf16Units;
    };
    const CountCase cases[] = {
        {"empty", "", 0, 0},
        {"ASCII", "abc\r\n", 5, 5},
        {"two-byte letters", "\xD0\x96\xD0\xB8x", 3, 3},
        {"three-byte sign", "\xE2\x82\xAC", 1, 1},
        {"four bytes: a surrogate pair", "\xF0\x9F\x98\x80!", 2, 3},
        {"four-byte lead alone", "\xF4", 1, 2},
        {"bytes past F4 are one unit each", "\xF5\xFF", 2, 2},
        {"stray continuations are not characters", "a\x80\xBF", 1, 1},
    };
    for (const CountCase& c : cases) {
        const TTextCounts n = CountUtf8(c.Text);
        EXPECT_EQ(n.Characters, c.Characters) << c.Name;
        EXPECT_EQ(n.Utf16Units, c.Utf16Units) << c.Name;
        // Counts of pieces add up, wherever a sequence is cut.
        for (std::size_t cut = 0; cut <= c.Text.size(); ++cut) {
            const TTextCounts a = CountUtf8(std::string_view(c.Text).substr(0, cut));
            const TTextCounts b = CountUtf8(std::string_view(c.Text).substr(cut));
            EXPECT_EQ(a.Utf16Units + b.Utf16Units, c.Utf16Units) << c.Name << " cut at " << cut;
        }
    }
    // Text long enough to be read eight bytes at a time, with a four-byte character at every place
    // (across words and in the tail) and Cyrillic letters around it.
    for (std::size_t at = 0; at + 4 <= 27; ++at) {
        std::string text(27, 'a');
        text.replace(at, 4, "\xF0\x9F\x98\x80");
        const TTextCounts n = CountUtf8(text);
        EXPECT_EQ(n.Characters, 24) << at;
        EXPECT_EQ(n.Utf16Units, 25) << at;
        const TTextCounts c = CountUtf8(text + "\xD0\x96\xD0\xB8\xF5");
        EXPECT_EQ(c.Characters, 27) << at;
        EXPECT_EQ(c.Utf16Units, 28) << at;
    }
}

TEST(CodecDetect, AsciiIsEveryByteBelow80) {
    EXPECT_TRUE(IsAscii(""));
    EXPECT_TRUE(IsAscii(std::string(1000, '\x7F')));
    // The positions sit on either side of multiples of 8 and 64, plus the first and last bytes. A
    // single 0x80 at any of them must be found, while 0x7F throughout still counts as ASCII.
    for (std::size_t at : {std::size_t(0), std::size_t(7), std::size_t(8), std::size_t(63), std::size_t(64), std::size_t(959), std::size_t(960), std::size_t(999)}) {
        std::string text(1000, 'x');
        text[at] = '\x80';
        EXPECT_FALSE(IsAscii(text)) << at;
    }
}
