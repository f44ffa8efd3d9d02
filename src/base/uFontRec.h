#pragma once
// Plain records shared by the settings and the views: colours as stored and a font description.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace penwick {

// 0x00BBGGRR a fixed colour, 0xFF0000nn the system colour nn, 0x1FFFFFFF none. Stored as a signed
// 32-bit value (a system colour is negative), exactly as written to the store.
using TColor = std::int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clAutomatic = -9999;  // "pick a blend when the view is created"
inline constexpr TColor clWindow = static_cast<TColor>(0xFF000005u);
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
inline constexpr TColor clHighlight = static_cast<TColor>(0xFF00000Du);
inline constexpr TColor clHighlightText = static_cast<TColor>(0xFF00000Eu);
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);
inline constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010u);
inline constexpr TColor clSilver = 0x00C0C0C0;
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clMaroon = 0x00000080;
inline constexpr TColor clNavy = 0x00800000;

// Font styles as the font text writes them, in its digit order.
struct TFontStyles {
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    bool operator==(const TFontStyles&) const = default;
};

struct TFontRec {
    std::string Name = "Courier New";
    int Size = 10;  // points
    TFontStyles Style;
    TColor Color = clWindowText;
    int Charset = 1;  // 1: the default character set
    bool operator==(const TFontRec&) const = default;
};

// Raised by StringToFont with the message "Invalid string to font conversion".
class EFontConversion : public std::runtime_error {
public:
    EFontConversion() : std::runtime_error("Invalid string to font conversion") {}
};

// "Face,Size,BIUS,Color,Charset", e.g. "Courier New,10,0000,-16777208,1".
std::string FontToString(const TFontRec& font);
// Applies the text to `font` field by field; raises EFontConversion at the first bad field, leaving
// the fields applied before it in place.
void StringToFont(const std::string& text, TFontRec& font);

}  // namespace penwick
