// File names that are not UTF-8 survive the trip through UTF-16 and through settings text.
#include <gtest/gtest.h>

#include "base/uFileNameBytes.h"

using namespace penwick;

TEST(FileNameBytes, EveryNameComesBackAsTheSameBytes) {
    const std::string names[] = {
        "plain.txt",
        "latin1-\xe9.txt",              // ISO 8859-1 e acute: not UTF-8
        "utf8-\xc3\xa9.txt",            // the same letter in UTF-8
        "emoji-\xf0\x9f\x98\x80",       // beyond the basic plane
        "lone-\xed\xb2\x80-surrogate",  // a surrogate written as UTF-8: not well-formed
        "overlong-\xc0\xaf",
        "cut-\xe2\x82",
        std::string("\xff\xfe\x80", 3),
        "%41-percent",
    };
    for (const auto& name : names) {
        EXPECT_EQ(Utf16ToFileNameBytes(FileNameBytesToUtf16(name)), name) << name;
        EXPECT_EQ(FileNameFromSettingsText(FileNameToSettingsText(name)), name) << name;
    }
}

TEST(FileNameBytes, WellFormedNamesReadAsTheirCharactersAndOthersAsEscapes) {
    EXPECT_EQ(FileNameBytesToUtf16("utf8-\xc3\xa9"), u"utf8-\u00e9");
    EXPECT_EQ(FileNameBytesToUtf16("latin1-\xe9"), std::u16string(u"latin1-") + char16_t(0xDCE9));
    // Text typed by a person holds no escapes: it is written as UTF-8.
    EXPECT_EQ(Utf16ToFileNameBytes(u"caf\u00e9"), "caf\xc3\xa9");
    EXPECT_TRUE(IsWellFormedUtf8("caf\xc3\xa9"));
    EXPECT_FALSE(IsWellFormedUtf8("caf\xe9"));
    EXPECT_FALSE(IsWellFormedUtf8("\xed\xa0\x80"));
}

TEST(FileNameBytes, SettingsTextEscapesOnlyWhatIsNotUtf8AndThePercentSign) {
    EXPECT_EQ(FileNameToSettingsText("/home/me/caf\xc3\xa9.txt"), "/home/me/caf\xc3\xa9.txt");
    EXPECT_EQ(FileNameToSettingsText("/tmp/latin1-\xe9.txt"), "/tmp/latin1-%E9.txt");
    EXPECT_EQ(FileNameToSettingsText("/tmp/100%.txt"), "/tmp/100%25.txt");
    EXPECT_EQ(FileNameFromSettingsText("/tmp/latin1-%E9.txt"), "/tmp/latin1-\xe9.txt");
    EXPECT_EQ(FileNameFromSettingsText("/tmp/50%"), "/tmp/50%");  // no digits follow: kept
}
