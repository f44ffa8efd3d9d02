#pragma once
// Process-wide helpers shared by many parts of the program: size and time texts, escape and
// line-break rewriting, plain-text replacement, and the small file primitives (prefix reads, the
// binary-file guess, atomic saves).
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace penwick {

// A file could not be read or written; what() reads "cannot <action> <file>: <reason>".
class EFileError : public std::runtime_error {
public:
    EFileError(const std::string& action, const std::string& fileName, const std::string& reason)
        : std::runtime_error("cannot " + action + " " + fileName + ": " + reason), reason_(reason) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// How numbers are written in the user's locale.
struct TNumberFormat {
    std::string Decimal = ".";
    std::string Thousands = ",";
};
TNumberFormat SystemNumberFormat();

// "0 Byte"; below 1 MiB kilobytes with one decimal and thousands separators ("1,023.9 KB"); below
// 1 GiB megabytes (whole above 9, else one decimal); above, whole gigabytes. A trailing ",0" before
// the unit is dropped ("3,0 KB" -> "3 KB"). A negative size gives "n.a.".
std::string FileSizeText(std::int64_t size);
std::string FileSizeText(std::int64_t size, const TNumberFormat& format);

// "dddd, dd. mmmm, yyyy hh:nn:ss" with the day and month names of the user's locale; the calendar
// fields are those of the time itself (UTC), with no time-zone shift.
std::string FileTimeText(std::chrono::system_clock::time_point time);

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

// The first `limit` bytes of a file (all of it when limit is 0 or larger than the file).
// Raises EFileError when the file cannot be opened or read.
std::string ReadFilePrefix(const std::string& fileName, std::size_t limit);
// The whole file; raises EFileError.
std::string ReadWholeFile(const std::string& fileName);
// Creates or replaces the file with these bytes (an empty text gives an empty file), atomically.
void WriteTextFile(const std::string& fileName, std::string_view text);
// The size of a file in bytes; 0 when it does not exist or cannot be examined.
std::int64_t FileSizeOf(const std::string& fileName);

// The binary-file guess on the first bytes of a file (up to 100): under 100 bytes, binary when
// more than 2 bytes have values 1 to 7; with 100, binary when more than 10 are control bytes other
// than tab, line feed and carriage return.
bool LooksBinaryPrefix(std::string_view first100);
// The same on a file; a file that cannot be read is not binary.
bool LooksBinary(const std::string& fileName);

// Replaces the file with `bytes` so that a reader sees the old or the new content, never a mix:
// writes a temporary file in the same folder, flushes it to disk, and renames it over the target.
// An existing target keeps its permissions; a symbolic link stays a link and its target is
// replaced. On failure the old file is left as it was and EFileError names the file and reason.
void SaveFileAtomically(const std::string& fileName, std::string_view bytes);

}  // namespace penwick
