#pragma once
// Whether a file opens as text or as bytes, and what the codec makes of it.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/SynUnicode.h"

namespace penwick {

// How many leading bytes decide between text and bytes.
inline constexpr std::size_t kKindProbeSize = 1024;

// Whether bytes read as UTF-16 text: a byte-order mark, or, without one, byte pairs that are
// nearly all either ASCII text characters or letters of one script block, or (text mixing
// scripts) a tenth or more ASCII units with a zero high byte and every other unit a character of
// some script; never with a zero unit or a malformed surrogate. 8-bit text and UTF-8 do not pass.
bool LooksUnicodeText(std::string_view bytes);

// Bytes, not text, when all three hold: the first 1024 bytes are not Unicode text, the file does
// not start with the UTF-8 mark, and LooksBinaryPrefix says so.
bool IsBinaryPrefix(std::string_view prefix);
// The same on a file; raises EFileError when it cannot be read.
bool IsBinaryFile(const std::string& fileName);

// The most UTF-8 bytes a text page holds: the editor's positions are 32-bit.
inline constexpr std::int64_t kMaxTextBytes = 0x7FFFFFFF;

// How many bytes the file's text would take decoded to UTF-8, when that is more than `limit`;
// 0 when it fits. Decided from the size and the encoding alone where they settle it (UTF-8 and
// 8-bit text never shrink, a UTF-16 unit becomes one to three bytes); only a file between those
// bounds is read, in pieces, to count exactly. Raises EFileError when the file cannot be read.
std::int64_t TextSizeBeyondLimit(const std::string& fileName, std::int64_t limit = kMaxTextBytes);

// What a first open without history would make of a file.
struct TFileInfo {
    bool Binary = false;
    TEncoding Encoding = TEncoding::Ansi;
    int Charset = 0;
    TLineBreakStyle LineBreak = TLineBreakStyle::Dos;
    std::int64_t Size = 0;
    std::string Crc;
};
// Reads the file once, in blocks (constant memory); raises EFileError when it cannot be read.
TFileInfo InspectFile(const std::string& fileName);

}  // namespace penwick
