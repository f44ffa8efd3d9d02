#pragma once
// What the console output area shows, computed from the raw bytes a run writes. The bytes are
// decoded as UTF-8 whatever the locale, statefully: a character split between two writes comes out
// whole, and a byte that cannot start or continue a character becomes U+FFFD. Terminal control is
// reduced to what a plain text area can show: escape sequences (colours, cursor moves, titles) are
// removed even when split between writes, a CR returns to the start of the line (later text
// overwrites it; CR LF is therefore an ordinary line end), BS deletes the character before the
// column, TAB and LF are kept and every other control character is dropped.
//
// Only the last `MaxLines` finished lines are kept (plus the open line); how many were dropped is
// counted so the view can say so in one line. Lines are numbered from the first line ever written,
// so a view can ask what changed since it last looked and update only that.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace penwick {

class TConsoleScreen {
public:
    static constexpr std::size_t kDefaultMaxLines = 10000;

    explicit TConsoleScreen(std::size_t maxLines = kDefaultMaxLines) : maxLines_(maxLines) {}

    // Raw bytes of the run, in the order they arrived.
    void Write(std::string_view bytes);
    // Text of our own (the header, the break): a line of its own, taken as UTF-8 through the same
    // rules.
    void WriteLine(std::string_view utf8);
    // Forgets everything, the numbering and the decoder's state included.
    void Clear();

    // Absolute number of the first kept line; lines before it were dropped.
    std::uint64_t FirstLine() const { return first_; }
    // Absolute number one past the last line, the open one included.
    std::uint64_t EndLine() const { return first_ + lines_.size() + 1; }
    std::uint64_t Dropped() const { return first_; }
    // The line of that absolute number (FirstLine() <= n < EndLine()), as UTF-8.
    std::string Line(std::uint64_t n) const;
    // Whole text: the kept lines joined by LF, then the open line.
    std::string Text() const;

    // The lowest absolute line number changed since the last call (the open line at least), and
    // marks everything as seen.
    std::uint64_t TakeChangedFrom();

private:
    void put(char32_t c);
    void control(char32_t c);
    void newLine();
    void place(char32_t c);

    std::size_t maxLines_;
    std::deque<std::string> lines_;  // finished lines, UTF-8
    std::u32string open_;            // the line being written
    std::size_t column_ = 0;         // where the next character goes in `open_`
    std::uint64_t first_ = 0;
    std::uint64_t changedFrom_ = 0;

    // UTF-8 decoder state: the code point so far, bytes still needed, the lowest allowed value of
    // the second byte's range check.
    char32_t cp_ = 0;
    int need_ = 0;
    unsigned char lower_ = 0x80, upper_ = 0xBF;

    // Escape sequence state.
    enum class TEsc { None, Esc, Csi, String, StringEsc, Intermediate };
    TEsc esc_ = TEsc::None;
};

}  // namespace penwick
