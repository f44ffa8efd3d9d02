#pragma once
// The text page's whole-text and selection rewrites, on UTF-8 text. The page hands the editor's
// bytes in and puts the result back as one replacement, so each of these is one undo step there.
#include <cstddef>
#include <string>
#include <string_view>

namespace penwick {

// Every tab becomes `width` spaces (not aligned to tab stops: a tab is always the same run).
std::string TabsToSpaces(std::string_view text, int width);
// Every run of exactly `width` spaces becomes a tab, left to right; a shorter tail stays spaces.
std::string SpacesToTabs(std::string_view text, int width);
// Drops every line that is empty after trimming blanks and control characters, with its line
// break. The last line keeps having no break when it had none.
std::string RemoveEmptyLines(std::string_view text);

enum class TCaseChange { Upper, Lower, Title, Toggle };
// Unicode-aware case change. Title: the first letter of every word upper case, the rest lower.
// Toggle: every letter's case swapped.
std::string ChangeCase(std::string_view text, TCaseChange mode);

// Each line, trimmed, becomes prefix + line + suffix followed by `lineBreak` (also after the last).
std::string WrapLines(std::string_view text, std::string_view prefix, std::string_view suffix,
                      std::string_view lineBreak = "\r\n");

// A snippet with a caret mark "|" and the text that goes at the mark (the taken selection).
struct TSnippet {
    std::string Text;
    std::size_t Caret = 0;  // byte offset of the caret from the start of Text
};
// Removes the first "|" of the snippet and puts `taken` in its place; the caret goes after taken.
// A snippet without a mark gets taken appended and the caret at the end.
TSnippet ComposeSnippet(std::string_view snippet, std::string_view taken);

// The closing partner of "(", "<", "[" or "{"; 0 for any other character.
char ClosingBracket(char open);

// A word character: a letter or digit of any script, or "_". Whole-word searches and the word at
// the caret agree on this one rule.
bool IsWordCharacter(char32_t c);

// The word around a byte offset: letters, digits and "_" (UTF-8 letters count). Returns the
// [start, end) range; an empty range when the offset touches no word character.
struct TByteRange {
    std::size_t Start = 0, End = 0;
    bool Empty() const { return Start == End; }
};
TByteRange WordAt(std::string_view text, std::size_t offset);

}  // namespace penwick
