// The character translations of a byte page: what the character column shows, which text can be
// typed or searched as bytes, and which bytes match when case is ignored.
#include <gtest/gtest.h>

#include "base/uCodepages.h"
#include "documents/uByteBuffer.h"
#include "documents/uHexTranslation.h"

using namespace penwick;

namespace {

struct ShownCase {
    THexTranslation T;
    std::uint8_t Byte;
    char32_t Shown;
};

}  // namespace

TEST(HexTranslation, EachShowsItsCharactersAndDotsForTheRest) {
    SetAnsiCodePageSource([] { return 1252; });
    const ShownCase cases[] = {
        {THexTranslation::Ascii, 'A', U'A'},   {THexTranslation::Ascii, 0x7F, U'.'},  {THexTranslation::Ascii, 0xE9, U'.'},
        {THexTranslation::Ascii, 0x00, U'.'},  {THexTranslation::Ansi, 0xE9, U'é'},   {THexTranslation::Ansi, 0x09, U'.'},
        {THexTranslation::Ansi, 0x81, U'.'},   // undefined in 1252
        {THexTranslation::Dos8, 0xB0, U'░'},   {THexTranslation::Dos8, 0x82, U'é'},   {THexTranslation::Mac, 0x80, U'Ä'},
        {THexTranslation::Mac, 0x41, U'A'},    {THexTranslation::Ebcdic, 0xC1, U'A'}, {THexTranslation::Ebcdic, 0x81, U'a'},
        {THexTranslation::Ebcdic, 0x40, U' '}, {THexTranslation::Ebcdic, 0x41, U' '}, // non-breaking space in 037
        {THexTranslation::Ebcdic, 0x25, U'.'}, // line feed is a control
    };
    for (const ShownCase& c : cases) {
        const char32_t shown = THexCharTable::For(c.T).Shown(c.Byte);
        if (c.Byte == 0x41 && c.T == THexTranslation::Ebcdic)
            EXPECT_EQ(shown, U'\u00A0');
        else
            EXPECT_EQ(shown, c.Shown) << HexTranslationCaption(static_cast<int>(c.T)) << " byte " << int(c.Byte);
    }
}

TEST(HexTranslation, DosIsCyrillicUnderTheCyrillicAnsiPage) {
    SetAnsiCodePageSource([] { return 1251; });
    EXPECT_EQ(THexCharTable::For(THexTranslation::Dos8).Shown(0x80), U'А');  // 866
    EXPECT_EQ(THexCharTable::For(THexTranslation::Ansi).Shown(0xC0), U'А');  // 1251
}

TEST(HexTranslation, TextBecomesBytesOrIsRefused) {
    SetAnsiCodePageSource([] { return 1252; });
    struct Case {
        THexTranslation T;
        const char* Text;
        std::optional<std::string> Bytes;
    };
    const Case cases[] = {
        {THexTranslation::Ascii, "Hi!", std::string("Hi!")},
        {THexTranslation::Ascii, "caf\xC3\xA9", std::nullopt},            // é has no ASCII byte
        {THexTranslation::Ansi, "caf\xC3\xA9", std::string("caf\xE9")},
        {THexTranslation::Ansi, "\xD0\x96", std::nullopt},                 // Ж is not in 1252
        {THexTranslation::Ebcdic, "AB a", std::string("\xC1\xC2\x40\x81")},
        {THexTranslation::Mac, "\xC3\x84", std::string("\x80")},
        {THexTranslation::Ansi, "\xF0\x9F\x98\x80", std::nullopt},         // beyond the BMP
        {THexTranslation::Ansi, "\xFF", std::nullopt},                     // not UTF-8
        {THexTranslation::Ansi, "", std::string()},
    };
    for (const Case& c : cases) EXPECT_EQ(THexCharTable::For(c.T).Encode(c.Text), c.Bytes) << c.Text;
}

TEST(HexTranslation, CaseFoldingFollowsTheTranslation) {
    SetAnsiCodePageSource([] { return 1252; });
    TByteBuffer b;
    b.SetBytes(std::string("xx\xC9tex\xC1\xC2", 8));
    // "É" in 1252 is 0xC9, "é" 0xE9: folded alike under Ansi, not under ASCII.
    const auto& ansi = THexCharTable::For(THexTranslation::Ansi).CaseFold();
    EXPECT_EQ(b.Find("\xE9", 0, false, &ansi), 2);
    EXPECT_EQ(b.Find("\xE9", 0, false, &THexCharTable::For(THexTranslation::Ascii).CaseFold()), -1);
    // EBCDIC "ab" (0x81 0x82) finds "AB" (0xC1 0xC2).
    EXPECT_EQ(b.Find("\x81\x82", 0, false, &THexCharTable::For(THexTranslation::Ebcdic).CaseFold()), 6);
}
