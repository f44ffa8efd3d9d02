#pragma once
// File names are the file system's bytes, which need not be UTF-8. Where a name has to live in
// UTF-16 text (the UI), each byte that is not part of well-formed UTF-8 becomes one unpaired low
// surrogate U+DC80..U+DCFF; well-formed UTF-8 never yields an unpaired surrogate, so the way back
// gives the very same bytes. Only what is shown to a person replaces those with U+FFFD.
#include <string>
#include <string_view>

namespace penwick {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsWellFormedUtf8(std::string_view bytes);

// File-system bytes to UTF-16 and back, losslessly (see above).
std::u16string FileNameBytesToUtf16(std::string_view bytes);
std::string Utf16ToFileNameBytes(std::u16string_view text);

// A name kept as settings text: well-formed UTF-8 without "%" stays as it is; otherwise "%" and
// every byte that is not part of well-formed UTF-8 are written as "%XX" (upper-case hex).
std::string FileNameToSettingsText(std::string_view bytes);
// The way back: every "%XX" becomes its byte; a "%" not followed by two hex digits stays.
std::string FileNameFromSettingsText(std::string_view text);

}  // namespace penwick
