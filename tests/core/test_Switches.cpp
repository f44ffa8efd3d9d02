/*
 * Tests how start-up arguments are read and passed on. ClassifyArgument sorts one argument into a
 * caret, print or themes switch, with its number, or into no switch. FileArguments keeps every
 * other argument whole as a file name, and WalkStartSwitches collects the switches in order.
 * BuildArgumentBlock and ParseArgumentBlock pack an argument list into one byte string and back,
 * and the test checks both the exact layout and the round trip.
 */
#include <gtest/gtest.h>

#include "base/uSwitches.h"

using namespace penwick;

// Value is -1 when the switch has no number or the text after the colon is not digits, as for
// "/x:abc" and "/x:". A '-' works like '/', and either case is accepted, but "/Pp" mixes cases and
// is no switch.
TEST(Switches, ClassifiesOnlyTheExactForms) {
    struct Case {
        const char* arg;
        TSwitchKind kind;
        int value;
    };
    const Case cases[] = {
        {"/X:7", TSwitchKind::CaretColumn, 7},
        {"/x:5", TSwitchKind::CaretColumn, 5},
        {"-x:5", TSwitchKind::CaretColumn, 5},
        {"/y:12", TSwitchKind::CaretLine, 12},
        {"/x:abc", TSwitchKind::CaretColumn, -1},
        {"/x:", TSwitchKind::CaretColumn, -1},
        {"/p", TSwitchKind::Print, -1},
        {"/P", TSwitchKind::Print, -1},
        {"/pp", TSwitchKind::PrintPreview, -1},
        {"/PP", TSwitchKind::PrintPreview, -1},
        {"/Pp", TSwitchKind::None, -1},
        {"/i", TSwitchKind::Themes, -1},
        {"/home/user/a.txt", TSwitchKind::None, -1},
        {"/tmp/x:1", TSwitchKind::None, -1},  // a path that merely contains "x:"
        {"a.txt", TSwitchKind::None, -1},
        {"/", TSwitchKind::None, -1},
    };
    for (const auto& c : cases) {
        const TSwitch s = ClassifyArgument(c.arg);
        EXPECT_EQ(s.Kind, c.kind) << c.arg;
        EXPECT_EQ(s.Value, c.value) << c.arg;
    }
}

TEST(Switches, EveryArgumentThatIsNoSwitchIsAFileOfItsOwn) {
    using Files = std::vector<std::string>;
    EXPECT_EQ(FileArguments({"a.txt", "b.txt"}), (Files{"a.txt", "b.txt"}));
    EXPECT_EQ(FileArguments({"/home/me/My Docs/a.txt"}), (Files{"/home/me/My Docs/a.txt"}));
    EXPECT_EQ(FileArguments({"a.txt", "/x:5"}), (Files{"a.txt"}));
    EXPECT_EQ(FileArguments({"/x:5", "a.txt", "/y:2", "b.txt"}), (Files{"a.txt", "b.txt"}));
    EXPECT_EQ(FileArguments({" lead.txt", ""}), (Files{" lead.txt"}));  // blanks belong to the name
    EXPECT_EQ(FileArguments({}), Files{});

    // "a.txt" is skipped because it is no switch, so the second caret switch is "/y:3", hence
    // Value 3.
    const auto s = WalkStartSwitches({"/x:5", "a.txt", "/y:3", "/pp", "/x:9"});
    EXPECT_TRUE(s.PrintPreview);
    EXPECT_FALSE(s.Print);
    ASSERT_EQ(s.Caret.size(), 2u);  // /pp ended the walk before /x:9
    EXPECT_EQ(s.Caret[0].Kind, TSwitchKind::CaretColumn);
    EXPECT_EQ(s.Caret[1].Value, 3);

}

TEST(Switches, ArgumentBlockHasTheDocumentedLayout) {
    const std::string block = BuildArgumentBlock({"/usr/bin/penwick", "a b.txt", "/x:3"});
    // The block starts with a four-byte count of the strings, 3 here with the low byte first, and
    // each string follows with a NUL after it. The blank in "a b.txt" needs no quoting.
    const std::string expected = std::string("\x03\x00\x00\x00", 4) + "/usr/bin/penwick" + '\0' + "a b.txt" + '\0' + "/x:3" + '\0';
    EXPECT_EQ(block, expected);
    // After the count come 16 + 1 bytes for the program path, 7 + 1 for "a b.txt" and 4 + 1 for
    // "/x:3".
    EXPECT_EQ(block.size(), 4u + 17u + 8u + 5u);
    EXPECT_EQ(ParseArgumentBlock(block), (std::vector<std::string>{"/usr/bin/penwick", "a b.txt", "/x:3"}));
    // A block whose last string has lost its NUL is rejected with an exception rather than read
    // partway.
    EXPECT_THROW(ParseArgumentBlock(block.substr(0, block.size() - 1)), std::invalid_argument);
    // A single byte cannot even hold the four-byte count.
    EXPECT_THROW(ParseArgumentBlock("\x01"), std::invalid_argument);
}
