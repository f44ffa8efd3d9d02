#pragma once
// Text rewriting: escapes, plain replacement, line breaks, splitting into pieces, caption text.
#include <string>
#include <string_view>
#include <vector>

namespace penwick {

// Rewrites backslash escapes: "\\" one backslash, "\n" the given line break (CR LF unless said),
// "\r" "\t" "\a" "\b" "\v" their control characters, "\f" a line feed, "\s" a space, "\" and up to
// three digits the character of that value when it is below 256 (the longest such run of digits;
// values from 128 are written as UTF-8). Before any other character the backslash is dropped; a
// backslash at the very end stays.
std::string DecodeEscapes(std::string_view text, std::string_view lineBreak = "\r\n");

inline constexpr int kReplaceAll = 1;
inline constexpr int kReplaceIgnoreCase = 2;
// Replaces the first occurrence of pattern (every one with kReplaceAll), matching case unless
// kReplaceIgnoreCase (Unicode simple case folding). Empty text or pattern: unchanged.
std::string ReplaceText(std::string_view text, std::string_view pattern, std::string_view replacement, int flags);

// Style 1: every line break (CR LF, CR, LF) becomes CR LF; 2: every one becomes LF; 3: every CR LF
// becomes CR. Any other style leaves the text as it is.
std::string ConvertLineBreaks(std::string_view text, int style);
// Every line break (CR LF, lone CR, lone LF) becomes `lineBreak`.
std::string NormaliseLineBreaks(std::string_view text, std::string_view lineBreak);
// Whether every line break of the text is already `lineBreak`.
bool LineBreaksAre(std::string_view text, std::string_view lineBreak);

// Replaces the first occurrence again and again until none is left ("a  b" with "  " -> " "
// gives "a b"). A replacement that itself holds the pattern would never end: then every
// occurrence is replaced once.
std::string ReplaceEvery(std::string_view text, std::string_view pattern, std::string_view replacement);

// The pieces between separators, each trimmed of blanks and control characters; empty pieces dropped.
std::vector<std::string> SplitAt(char separator, std::string_view text);
// The same with empty pieces kept in their place (fields of a record: "a**c" gives three).
std::vector<std::string> SplitFields(char separator, std::string_view text);

// Removes every ".", "&" and ":".
std::string StripCaptionChars(std::string_view text);

// True when the two texts are equal with ASCII letters compared without regard to case (names of
// settings, files of the data folder, keys); other bytes compare exactly.
bool SameTextAscii(std::string_view a, std::string_view b);

}  // namespace penwick
