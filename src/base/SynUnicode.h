#pragma once
// Unicode text files: encoding detection, byte-order marks, UTF-8 <-> UTF-16, line lists and
// line-break styles.
//
// Text in memory is UTF-8. Two liberties keep every file's bytes recoverable: a UTF-16 unit that is
// a lone surrogate is held as its three-byte form (ED A0..BF xx), and UTF-8 read from a file is kept
// as it stands, malformed bytes included; both come back unchanged on save.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace penwick {

enum class TEncoding : std::uint8_t { Utf8 = 0, Utf16LE = 1, Utf16BE = 2, Ansi = 3 };
enum class TLineBreakStyle : std::uint8_t { Dos = 0, Unix = 1, Mac = 2 };

// How far LooksUtf8 looks.
inline constexpr std::size_t kUtf8ProbeSize = 65536;

// True for a UTF-8 mark, or when the first 64 KiB are well-formed UTF-8 holding at least one
// multi-byte sequence. A sequence that begins inside the probe may end past it (it is checked
// with the bytes that follow, when given); one cut off by the end of the bytes is malformed.
// Plain ASCII is not UTF-8. What lies beyond the probe is not judged: malformed bytes there are
// kept as they are and written back unchanged.
bool LooksUtf8(std::string_view bytes);
// How far the byte pairs of mark-less UTF-16 are looked at.
inline constexpr std::size_t kUtf16ProbeSize = 1024;
// Whether bytes without a mark read as UTF-16 text in this byte order: no zero units or unpaired
// surrogates, and either text mixing scripts (ASCII blanks and punctuation as units with a zero
// high byte, every other unit a character) or nearly all units in ASCII and one 256-character block.
bool LooksMarklessUtf16(std::string_view bytes, bool bigEndian);
// 0 UTF-8, 1 UTF-16 LE (FF FE, or mark-less pairs on the first kUtf16ProbeSize bytes), 2 UTF-16 BE
// (FE FF, or such pairs), 3 ANSI.
TEncoding DetectEncoding(std::string_view bytes);
// The same on a stream, from its current position, which they leave where it was.
bool LooksUtf8(std::istream& stream);
TEncoding DetectEncoding(std::istream& stream);

// The byte-order mark written for an encoding (empty for ANSI).
std::string_view ByteOrderMark(TEncoding encoding);

// UTF-16 bytes (an even count; an odd last byte is ignored) to UTF-8.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian);
// UTF-8 to UTF-16 bytes. A byte that is not UTF-8 becomes U+FFFD and is counted in *invalid.
std::string Utf8ToUtf16Bytes(std::string_view utf8, bool bigEndian, std::size_t* invalid = nullptr);
std::u16string Utf8ToUtf16(std::string_view utf8, std::size_t* invalid = nullptr);
std::string Utf16ToUtf8(std::u16string_view text);

// Characters and UTF-16 units of UTF-8 text, told by lead bytes alone so that a piece of text
// (an insertion, a deletion) can be counted on its own: a byte that is not a continuation byte is
// one character, a four-byte lead is two units. A malformed byte thus counts once, as it is
// written back as one byte or one replacement unit.
struct TTextCounts {
    std::int64_t Characters = 0;
    std::int64_t Utf16Units = 0;
};
TTextCounts CountUtf8(std::string_view utf8);
// Whether every byte is below 0x80: such bytes read the same in UTF-8 and in every code page.
bool IsAscii(std::string_view bytes);

// Decodes the next character of UTF-8 (lone surrogates in their three-byte form accepted) at
// text[pos], advancing pos. Returns -1 for a malformed byte, which it steps over.
std::int32_t NextUtf8Char(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t ch);

// A list of lines of UTF-16 text.
class TWideStrings {
public:
    // Splits at LF, VT, FF, CR, U+2028 and U+2029; CR LF is one break. A break at the very end
    // adds no empty line. Zero characters are text like any other.
    void SetText(std::u16string_view text);
    // The lines joined with CR LF, no break after the last.
    std::u16string GetText() const;

    std::vector<std::u16string>& Lines() { return lines_; }
    const std::vector<std::u16string>& Lines() const { return lines_; }
    std::size_t Count() const { return lines_.size(); }
    void Clear() { lines_.clear(); }

private:
    std::vector<std::u16string> lines_;
};
using TWideStringList = TWideStrings;

// Reads the rest of the stream as Unicode text of the given encoding (0, 1 or 2), skipping its
// mark when present, into the list. For UTF-16 an odd last byte is dropped.
void ReadUnicodeText(std::istream& stream, TEncoding encoding, TWideStrings& list);
// Writes the list's text: the mark when asked, then the text in the encoding (3: the ANSI code
// page, where a character it lacks becomes "?").
void WriteUnicodeText(const TWideStrings& list, std::ostream& stream, TEncoding encoding, bool writeMark);

// Lines of 8-bit text: a line ends at CR, LF or CR LF; a break at the very end adds no empty
// line; zero bytes stay.
std::vector<std::string> SplitAnsiLines(std::string_view text);
// Mac when the text holds CR but no LF, Unix when LF but no CR, else DOS (also for no break).
TLineBreakStyle DetectLineBreakStyle(std::string_view text);
// The break a style writes: "\r\n", "\n" or "\r".
std::string_view LineBreakText(TLineBreakStyle style);

}  // namespace penwick
