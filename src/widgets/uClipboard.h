#pragma once
#include <QString>
#include <optional>
#include <string>

namespace penwick {

// Unicode text on the system clipboard.
void SetClipboardUnicode(const QString& text);
QString GetClipboardUnicode();
// Cheap to ask often: the answer is kept until the clipboard reports a change.
bool ClipboardHasText();

// Bytes of a byte page under the program's own clipboard format (the exact bytes, NUL bytes
// included, its length the data's length), with `text` (their hex pairs) for other programs.
void SetClipboardHexBytes(const std::string& bytes, const QString& text);
// The bytes of that format, or nothing when the clipboard holds none.
std::optional<std::string> ClipboardHexBytes();
bool ClipboardHasHexBytes();
inline constexpr const char* kHexClipboardFormat = "application/x-vantrell-penwick-hex";

}  // namespace penwick
