#pragma once
// How a byte page's character column reads bytes, and how typed or searched text becomes bytes:
// the five character translations of the hex charset menu.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace penwick {

enum class THexTranslation : int { Ansi = 0, Dos8 = 1, Ascii = 2, Mac = 3, Ebcdic = 4 };
inline constexpr int kHexTranslationCount = 5;

// The menu captions, by tag: "Ansi", "Dos8", "ASCII", "Mac", "EBCDIC".
const char* HexTranslationCaption(int tag);

// One translation's tables, built once per ANSI code page. Ansi is the ANSI code page setting; Dos8 code page 437,
// or 866 while the ANSI code page is 1251; ASCII only 0x20-0x7E; Mac Mac Roman; EBCDIC code page
// 037.
class THexCharTable {
public:
    static const THexCharTable& For(THexTranslation translation);

    // What the character column shows for a byte: its character, or '.' for a control byte or one
    // the translation leaves undefined.
    char32_t Shown(std::uint8_t byte) const { return shown_[byte]; }
    // Bytes for UTF-8 text, or nothing when a character has no byte in this translation (text
    // is refused, never turned into "?").
    std::optional<std::string> Encode(std::string_view utf8) const;
    // The byte each byte matches when letter case is ignored: bytes of letters that differ only in
    // case map to the same byte.
    const std::array<std::uint8_t, 256>& CaseFold() const { return fold_; }

    explicit THexCharTable(THexTranslation translation);

private:
    std::array<char32_t, 256> shown_{};
    std::array<char32_t, 256> decoded_{};  // 0xFFFFFFFF for a byte with no character
    std::array<std::uint8_t, 256> fold_{};
};

}  // namespace penwick
