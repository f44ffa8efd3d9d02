// Text files read in blocks: the decoded text and what a first open learns must not depend on where
// the blocks split the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempProfile.h"
#include "base/SynUnicode.h"
#include "base/uCRC32.h"
#include "base/uCodepages.h"
#include "base/uFileIO.h"
#include "documents/uTextDocument.h"
#include "documents/uTextStream.h"

using namespace penwick;
using namespace std::string_literals;

namespace {

class TextStream : public ::testing::Test {
protected:
    void SetUp() override { SetAnsiCodePageSource([] { return 1251; }); }
    void TearDown() override { SetAnsiCodePageSource({}); }
};

std::string repeat(const std::string& s, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += s;
    return out;
}

// UTF-16 bytes of a UTF-8 text in one byte order.
std::string utf16(const std::string& utf8, bool bigEndian) { return Utf8ToUtf16Bytes(utf8, bigEndian); }

struct Case {
    const char* Name;
    std::string Bytes;
};

std::vector<Case> cases() {
    std::vector<Case> list;
    // Longer than the first piece, so the later blocks split it.
    const std::size_t big = kTextPrefixSize + 20000;
    list.push_back({"utf8 with mark", "\xEF\xBB\xBF" + repeat("line \xD0\x96\xD0\xB8 text\r\n", big)});
    list.push_back({"utf8 unix", repeat("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n", big)});
    list.push_back({"cp1251 mac", repeat("\xCF\xF0\xE8\xE2\xE5\xF2 abc\r", big)});
    list.push_back({"ansi dos short", "plain\r\ntext"});
    // Blocks of ASCII alone go on as read, the cp1251 blocks after them are converted.
    list.push_back({"ascii, then cp1251", repeat("plain ascii line\n", big) + repeat("\xCF\xF0\xE8 abc\n", big)});
    list.push_back({"empty", ""});
    list.push_back({"only a mark", "\xFF\xFE"});
    {
        // A surrogate pair straddles the end of the first piece, and the file ends in an odd byte.
        std::string body = utf16(repeat("ab\r\n", kTextPrefixSize), false).substr(0, kTextPrefixSize - 4);
        body += utf16("\xF0\x9F\x98\x80", false) + utf16(repeat("x\xD0\x96y\n", 30000), false) + "\x41";
        list.push_back({"utf16le pair across the first piece, odd tail", "\xFF\xFE" + body});
    }
    list.push_back({"utf16be", "\xFE\xFF" + utf16(repeat("\xF0\x9F\x98\x80 q\n", big), true)});
    // A lone high surrogate at the very end stays a character of its own.
    list.push_back({"utf16le ends in a high surrogate", "\xFF\xFE" + utf16("end", false) + "\x3D\xD8"});
    return list;
}

// What decoding the whole at once gives: the decoder must agree with it.
std::string wholeText(const std::string& bytes, TEncoding& enc, std::string& tail) {
    enc = DetectEncoding(bytes);
    const std::string_view mark = ByteOrderMark(enc);
    std::string_view body = bytes;
    if (!mark.empty() && body.substr(0, mark.size()) == mark) body.remove_prefix(mark.size());
    const int charset = enc == TEncoding::Utf8 ? kCharsetUtf8 : enc == TEncoding::Ansi ? kCharsetWindows : kCharsetUtf16;
    return DecodeByCharset(body, charset, enc == TEncoding::Utf16BE, &tail);
}

}  // namespace

TEST_F(TextStream, BlocksOfAnySizeGiveTheWholeText) {
    test::TempDir dir;
    for (const Case& c : cases()) {
        TEncoding enc;
        std::string tail;
        const std::string expected = wholeText(c.Bytes, enc, tail);
        test::WriteAll(dir.File("f"), c.Bytes);
        for (const std::size_t block : {std::size_t(1), std::size_t(3), std::size_t(4096), kTextBlockSize}) {
            SCOPED_TRACE(std::string(c.Name) + ", blocks of " + std::to_string(block));
            std::string text;
            int pieces = 0;
            TTextDecoder decoder([&](std::string_view utf8) {
                text.append(utf8);
                ++pieces;
                return true;
            });
            ASSERT_TRUE(StreamTextFile(dir.File("f"), decoder, {}, block));
            const TTextFacts& facts = decoder.Facts();
            EXPECT_EQ(text, expected);
            EXPECT_EQ(facts.Encoding, enc);
            EXPECT_EQ(facts.OddTail, tail);
            EXPECT_EQ(facts.LineBreak, DetectLineBreakStyle(expected));
            EXPECT_EQ(CrcText(facts.Crc), CrcOf(c.Bytes));
            EXPECT_EQ(facts.FileBytes, c.Bytes.size());
            EXPECT_EQ(facts.TextBytes, expected.size());
            if (block == 4096 && c.Bytes.size() > kTextPrefixSize) EXPECT_GT(pieces, 2);
        }
        // The facts alone (as --info wants them) are the same without converting the text.
        TTextDecoder quiet(nullptr, false);
        ASSERT_TRUE(StreamTextFile(dir.File("f"), quiet));
        EXPECT_EQ(quiet.Facts().LineBreak, DetectLineBreakStyle(expected)) << c.Name;
        EXPECT_EQ(quiet.Facts().Encoding, enc) << c.Name;
        // And a document loaded from the bytes in memory reads them the same way.
        TTextDocument doc;
        doc.LoadFromBytes(c.Bytes);
        EXPECT_EQ(doc.Text(), expected) << c.Name;
        EXPECT_EQ(doc.SaveToBytes(), c.Bytes) << c.Name;
    }
}

TEST_F(TextStream, FirstOpenFacts) {
    // DOS Cyrillic is told from the first bytes; a mark is remembered.
    TTextDecoder dos(nullptr, false);
    dos.Feed("\x8F\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0");
    EXPECT_TRUE(dos.Finish().LooksDos);
    TTextDecoder win(nullptr, false);
    win.Feed("\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0");
    EXPECT_FALSE(win.Finish().LooksDos);
    TTextDecoder marked(nullptr, false);
    marked.Feed("\xEF\xBB\xBFok");
    EXPECT_TRUE(marked.Finish().HasMark);
    EXPECT_EQ(marked.Facts().Charset, kCharsetUtf8);
}

TEST_F(TextStream, CancelAndErrors) {
    test::TempDir dir;
    const std::string content = repeat("0123456789\n", 3 * kTextBlockSize);
    test::WriteAll(dir.File("f"), content);
    // The sink or the progress may stop the read; what was handed on is all there is.
    std::size_t got = 0;
    TTextDecoder stopping([&](std::string_view utf8) {
        got += utf8.size();
        return false;
    });
    EXPECT_FALSE(StreamTextFile(dir.File("f"), stopping));
    EXPECT_EQ(got, kTextPrefixSize);
    int calls = 0;
    TTextDecoder counting([](std::string_view) { return true; });
    EXPECT_FALSE(StreamTextFile(dir.File("f"), counting, [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, content.size());
        EXPECT_LE(done, total);
        return ++calls < 3;
    }));
    EXPECT_EQ(calls, 3);

    TTextDecoder any(nullptr, false);
    EXPECT_THROW(StreamTextFile(dir.Path(), any), EFileError);  // a folder
    EXPECT_THROW(StreamTextFile(dir.File("absent"), any), EFileError);
}
