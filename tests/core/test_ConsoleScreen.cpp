/*
 * Tests TConsoleScreen, which builds text lines from raw bytes written in chunks of any size. It
 * decodes UTF-8 and puts the replacement character in place of bad bytes, drops escape sequences
 * and most control characters, and applies carriage return and backspace to the open line. It
 * keeps a bounded number of lines, numbered from the first line ever written, and reports which
 * lines changed. The same file also covers TConsoleHistory, which trims entries, skips repeats and
 * saves to and loads from numbered registry values under kMainKey, and FollowFolderCommand, which
 * quotes a folder for the shell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/uRegistryEx.h"
#include "console/uConsoleCommands.h"
#include "console/uConsoleScreen.h"

using namespace penwick;

namespace {

// The screen after the chunks were written in order.
std::string shown(const std::vector<std::string>& chunks) {
    // A fresh screen for every call, so each way of cutting the bytes starts from the same empty
    // state.
    TConsoleScreen s;
    for (const std::string& c : chunks) s.Write(c);
    return s.Text();
}

// Every way of cutting the bytes in two gives the same text as the whole.
void expectSplitSafe(const std::string& bytes, const std::string& expected) {
    EXPECT_EQ(shown({bytes}), expected) << "whole";
    // Cuts run from 1 to size−1, so both pieces are never empty; for a four-byte emoji, three of
    // the cuts land inside the character.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut)
        EXPECT_EQ(shown({bytes.substr(0, cut), bytes.substr(cut)}), expected) << "cut at " << cut;
}

}  // namespace

TEST(ConsoleScreen, DecodesUtf8AndControlCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"lines", "a\nb\n", "a\nb\n"},
        {"cyrillic and cjk", "Привет\n世界 😀\n", "Привет\n世界 😀\n"},
        {"invalid byte", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"truncated sequence before ascii", "a\xE4\xB8x", "a\xEF\xBF\xBDx"},
        {"overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"colour escapes", "\x1B[1;31mred\x1B[0m plain", "red plain"},
        {"title string", "\x1B]0;title\x07text", "text"},
        {"title ended by ST", "\x1B]2;t\x1B\\text", "text"},
        {"charset designation", "\x1B(Bok", "ok"},
        {"cr returns to line start", "50%\r60%\n", "60%\n"},
        {"cr overwrites only what is written", "abcdef\rXY\n", "XYcdef\n"},
        {"crlf is a line end", "one\r\ntwo\r\n", "one\ntwo\n"},
        {"backspace deletes one", "abc\b\bd\n", "ad\n"},
        {"backspace at line start", "\bx", "x"},
        {"tab kept, other controls dropped", "a\tb\x07\x01\x0C" "c\x7F", "a\tbc"},
        {"unterminated string ends at line end", "\x1B]0;no end\nvisible", "\nvisible"},
    };
    // Each bad byte gets its own replacement: the two-byte overlong form gives two, and the
    // three-byte surrogate gives three. A carriage return only moves to the line start, so
    // "abcdef\rXY" keeps "cdef". A title string left open is dropped up to the line end, and the
    // newline itself is kept.
    for (const Case& c : cases) EXPECT_EQ(shown({c.bytes}), c.text) << c.name;
}

TEST(ConsoleScreen, ACharacterOrEscapeSplitBetweenReadsComesOutWhole) {
    expectSplitSafe("Ж世😀\n", "Ж世😀\n");
    expectSplitSafe("x\x1B[38;5;196mred\x1B[0m\r\n", "xred\n");
    expectSplitSafe("ab\r\ncd", "ab\ncd");
    // A byte at a time, too.
    TConsoleScreen s;
    // One byte per Write, so every multi-byte letter and every escape spans several calls.
    for (char c : std::string("Ёлка \x1B[32mзелёная\x1B[0m\n")) s.Write(std::string(1, c));
    EXPECT_EQ(s.Text(), "Ёлка зелёная\n");
}

TEST(ConsoleScreen, KeepsTheLastLinesAndCountsTheDropped) {
    TConsoleScreen s(3);
    for (int i = 1; i <= 7; ++i) s.Write(std::to_string(i) + "\n");
    s.Write("open");
    EXPECT_EQ(s.Dropped(), 4u);
    EXPECT_EQ(s.FirstLine(), 4u);
    EXPECT_EQ(s.EndLine(), 8u);
    EXPECT_EQ(s.Text(), "5\n6\n7\nopen");
    EXPECT_EQ(s.Line(4), "5");
    EXPECT_EQ(s.Line(7), "open");

    // Clear also resets the count of dropped lines to 0.
    s.Clear();
    EXPECT_EQ(s.Dropped(), 0u);
    EXPECT_EQ(s.Text(), "");
}

TEST(ConsoleScreen, ReportsOnlyWhatChangedSinceTheLastLook) {
    TConsoleScreen s;
    s.Write("a\nb");
    EXPECT_EQ(s.TakeChangedFrom(), 0u);
    s.Write("c\nd\n");  // the open line "b" became "bc"
    EXPECT_EQ(s.TakeChangedFrom(), 1u);
    EXPECT_EQ(s.Line(1), "bc");
    s.Write("e");
    EXPECT_EQ(s.TakeChangedFrom(), 3u);
}

TEST(ConsoleScreen, OwnLinesStartOnALineOfTheirOwn) {
    TConsoleScreen s;
    // WriteLine ends the partial line and discards the escape left open, so the text written next
    // starts on a line of its own.
    s.Write("partial\x1B[3");  // an escape left open by the run
    s.WriteLine("----->BREAK");
    EXPECT_EQ(s.Text(), "partial\n----->BREAK\n");
}

// Add ignores blank input and trims what it keeps, so "  ls " counts as a repeat of "ls". Only a
// repeat of the newest entry is skipped, so "ls" may still appear twice.
TEST(ConsoleHistory, NewestFirstWithoutRepeatingTheTop) {
    TConsoleHistory h;
    h.Add("ls");
    h.Add("ls");
    h.Add("  ls ");
    h.Add("   ");
    h.Add("");
    h.Add("make");
    h.Add("ls");
    EXPECT_EQ(h.Items(), (std::vector<std::string>{"ls", "make", "ls"}));
}

// 25 entries are added but only 21 are stored, newest first: from cmd24 down to cmd4.
TEST(ConsoleHistory, SavedAndReadBackInOrderAtMostTwentyOne) {
    TConsoleHistory h;
    for (int i = 0; i < 25; ++i) h.Add("cmd" + std::to_string(i));
    h.SaveToRegistry();
    TConsoleHistory loaded;
    loaded.LoadFromRegistry();
    ASSERT_EQ(loaded.Items().size(), 21u);
    EXPECT_EQ(loaded.Items().front(), "cmd24");
    EXPECT_EQ(loaded.Items().back(), "cmd4");

    // A shorter history deletes the stored values past it.
    TConsoleHistory shorter;
    shorter.Add("one");
    shorter.Add("two");
    shorter.SaveToRegistry();
    TConsoleHistory again;
    again.LoadFromRegistry();
    EXPECT_EQ(again.Items(), (std::vector<std::string>{"two", "one"}));
    TRegistryEx reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kMainKey));
    // Saving two entries deleted the stored values from CommandHistory2 to CommandHistory20.
    EXPECT_FALSE(reg.ValueExists("CommandHistory2"));
    EXPECT_FALSE(reg.ValueExists("CommandHistory20"));
}

// The inner scope closes the registry key before loading. With CommandHistory2 missing,
// CommandHistory3 is never read.
TEST(ConsoleHistory, ReadingStopsAtTheFirstMissingValue) {
    {
        TRegistryEx reg;
        ASSERT_TRUE(reg.OpenKey(kMainKey, true));
        reg.WriteText("CommandHistory0", "a");
        reg.WriteText("CommandHistory1", "b");
        reg.WriteText("CommandHistory3", "d");
    }
    TConsoleHistory h;
    h.LoadFromRegistry();
    EXPECT_EQ(h.Items(), (std::vector<std::string>{"a", "b"}));
}

// The folder sits inside single quotes, so $(), backquotes, double quotes and backslashes stay
// literal. A single quote inside becomes '\'' (close the quote, an escaped quote, reopen). An
// empty folder gives plain pwd with no cd.
TEST(ConsoleCommands, FolderIsQuotedAsOneWord) {
    struct Case {
        std::string folder, command;
    } cases[] = {
        {"/home/u/src", "cd '/home/u/src' && pwd"},
        {"/tmp/a b$(touch x);c", "cd '/tmp/a b$(touch x);c' && pwd"},
        {"/tmp/it's", "cd '/tmp/it'\\''s' && pwd"},
        {"/tmp/`id`\"\\", "cd '/tmp/`id`\"\\' && pwd"},
        {"", "pwd"},
    };
    for (const Case& c : cases) EXPECT_EQ(FollowFolderCommand(c.folder), c.command) << c.folder;
}
