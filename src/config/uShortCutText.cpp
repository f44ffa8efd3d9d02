/*
 * Converts between 16-bit shortcut values and their texts. Letters, digits and F1 to F24 are
 * computed from the code; every other key goes through the kNamedKeys table, whose later alias
 * rows only serve reading. TextToShortCut trims the text, strips modifier prefixes in any order,
 * then looks up what remains; ShortCutToText writes modifiers in the fixed order Shift, Ctrl, Alt.
 */
#include "config/uShortCutText.h"

#include <array>
#include <cctype>

#include "base/uTextRewrite.h"

namespace penwick {

namespace {

// One table row: a key code and one spelling of it; several rows can share a code.
struct KeyName {
    std::uint8_t Code;
    const char* Name;
};

// Canonical names first: ShortCutToText takes the first entry of a code.
constexpr KeyName kNamedKeys[] = {
    {0x08, "BkSp"},  {0x09, "Tab"},   {0x0D, "Enter"}, {0x13, "Pause"}, {0x1B, "Esc"},   {0x20, "Space"},
    {0x21, "PgUp"},  {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"},  {0x25, "Left"},  {0x26, "Up"},
    {0x27, "Right"}, {0x28, "Down"},  {0x2D, "Ins"},   {0x2E, "Del"},   {0x60, "Num 0"}, {0x61, "Num 1"},
    {0x62, "Num 2"}, {0x63, "Num 3"}, {0x64, "Num 4"}, {0x65, "Num 5"}, {0x66, "Num 6"}, {0x67, "Num 7"},
    {0x68, "Num 8"}, {0x69, "Num 9"}, {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6D, "Num -"}, {0x6E, "Num ."},
    {0x6F, "Num /"}, {0xBA, ";"},     {0xBB, "="},     {0xBC, ","},     {0xBD, "-"},     {0xBE, "."},
    {0xBF, "/"},     {0xC0, "`"},     {0xDB, "["},     {0xDC, "\\"},    {0xDD, "]"},     {0xDE, "'"},
    // Other spellings, read but never written.
    {0x08, "Backspace"}, {0x0D, "Return"}, {0x1B, "Escape"}, {0x21, "PageUp"}, {0x22, "PageDown"},
    {0x2D, "Insert"},    {0x2E, "Delete"},
};

// Removes a case-insensitive prefix only when something follows it, so "Ctrl+" alone keeps its
// text, then fails as a key name and gives 0.
bool consumePrefix(std::string_view& text, std::string_view prefix) {
    if (text.size() <= prefix.size() || !SameTextAscii(text.substr(0, prefix.size()), prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

std::string keyName(std::uint8_t code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::string(1, static_cast<char>(code));
    // Codes 0x70 to 0x87 are F1 to F24: 0x7B gives "F" + (0x7B - 0x70 + 1) = "F12".
    if (code >= 0x70 && code <= 0x87) return "F" + std::to_string(code - 0x70 + 1);
    for (const KeyName& k : kNamedKeys)
        if (k.Code == code) return k.Name;
    return {};
}

std::uint8_t keyCode(std::string_view name) {
    if (name.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return static_cast<std::uint8_t>(c);
    }
    // One or two digits after an F or f, with no leading zero: "F12" gives 0x70 + 11 = 0x7B, while
    // "F0", "F05" and "F25" give 0.
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + (c - '0');
        }
        return n >= 1 && n <= 24 && name[1] != '0' ? static_cast<std::uint8_t>(0x70 + n - 1) : 0;
    }
    for (const KeyName& k : kNamedKeys)
        if (SameTextAscii(name, k.Name)) return k.Code;
    return 0;
}

}  // namespace

std::string ShortCutToText(TShortCut shortCut) {
    const std::string key = keyName(static_cast<std::uint8_t>(shortCut & kScKeyMask));
    if (key.empty()) return {};
    std::string text;
    if (shortCut & kScShift) text += "Shift+";
    if (shortCut & kScCtrl) text += "Ctrl+";
    if (shortCut & kScAlt) text += "Alt+";
    return text + key;
}

// Example: " ctrl+shift+u\r" is trimmed, loses both prefixes for 0x4000 | 0x2000, and "u" becomes
// 'U' = 0x55, giving 0x6055, which ShortCutToText writes as "Shift+Ctrl+U".
TShortCut TextToShortCut(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    TShortCut modifiers = 0;
    // Repeats the three prefix tests until a full pass removes none, which allows any order and
    // tolerates a repeated modifier.
    for (bool more = true; more;) {
        more = false;
        for (auto [prefix, bit] : std::array<std::pair<std::string_view, TShortCut>, 3>{
                 {{"Shift+", kScShift}, {"Ctrl+", kScCtrl}, {"Alt+", kScAlt}}}) {
            if (consumePrefix(text, prefix)) {
                modifiers |= bit;
                more = true;
            }
        }
    }
    const std::uint8_t code = keyCode(text);
    return code ? static_cast<TShortCut>(modifiers | code) : 0;
}

}  // namespace penwick
