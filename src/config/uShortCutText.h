#pragma once
// Shortcut values and their texts as scheme files hold them ("Shift+Ctrl+U", "BkSp", "PgDn",
// "Enter", "Num +"). A value is 16 bits: the key code in the low byte (the key codes of the
// original keyboard layer: letters and digits as their upper-case character, F1 = 0x70, ...) and the
// modifiers Shift 0x2000, Ctrl 0x4000, Alt 0x8000 above it. The window layer maps these values to
// its own keys; the texts written to files are always the ones produced here, never a toolkit's.
#include <cstdint>
#include <string>
#include <string_view>

namespace penwick {

using TShortCut = std::uint16_t;

inline constexpr TShortCut kScShift = 0x2000;
inline constexpr TShortCut kScCtrl = 0x4000;
inline constexpr TShortCut kScAlt = 0x8000;
inline constexpr TShortCut kScKeyMask = 0x00FF;

// The text of a shortcut: "Shift+", "Ctrl+", "Alt+" in that order, then the key name. Empty for 0
// and for a key code without a name.
std::string ShortCutToText(TShortCut shortCut);

// The value of a text; 0 (no shortcut) for an empty or unknown text or a text without a key.
// Modifiers and key names are matched without regard to case, the modifiers in any order; a few
// other spellings of key names are accepted ("Backspace", "Return", "Escape", "PageDown", ...) so a
// hand-edited file still works, but ShortCutToText always gives the canonical name.
TShortCut TextToShortCut(std::string_view text);

}  // namespace penwick
