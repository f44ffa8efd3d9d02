#include "config/uSystemColors.h"

#include <algorithm>

namespace penwick {

namespace {

constexpr TColor rgb(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

// A light desktop theme: what a freshly installed desktop shows before any palette is read.
constexpr std::array<TColor, TSystemColors::kCount> kDefaultTable = {
    rgb(200, 200, 200),  //  0 scroll bar
    rgb(0, 0, 0),        //  1 desktop
    rgb(153, 180, 209),  //  2 active caption
    rgb(191, 205, 219),  //  3 inactive caption
    rgb(240, 240, 240),  //  4 menu
    rgb(255, 255, 255),  //  5 window
    rgb(100, 100, 100),  //  6 window frame
    rgb(0, 0, 0),        //  7 menu text
    rgb(0, 0, 0),        //  8 window text
    rgb(0, 0, 0),        //  9 caption text
    rgb(180, 180, 180),  // 10 active border
    rgb(244, 247, 252),  // 11 inactive border
    rgb(171, 171, 171),  // 12 application workspace
    rgb(51, 153, 255),   // 13 highlight
    rgb(255, 255, 255),  // 14 highlight text
    rgb(240, 240, 240),  // 15 button face
    rgb(160, 160, 160),  // 16 button shadow
    rgb(109, 109, 109),  // 17 grey text
    rgb(0, 0, 0),        // 18 button text
    rgb(67, 78, 84),     // 19 inactive caption text
    rgb(255, 255, 255),  // 20 button highlight
    rgb(105, 105, 105),  // 21 3D dark shadow
    rgb(227, 227, 227),  // 22 3D light
    rgb(0, 0, 0),        // 23 tooltip text
    rgb(255, 255, 225),  // 24 tooltip background
    rgb(0, 0, 0),        // 25 (unused)
    rgb(0, 102, 204),    // 26 hot-tracked item
    rgb(185, 209, 234),  // 27 active caption gradient
    rgb(215, 228, 242),  // 28 inactive caption gradient
    rgb(51, 153, 255),   // 29 menu highlight
    rgb(240, 240, 240),  // 30 menu bar
};

bool isSystemColor(TColor color) { return (static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u; }

}  // namespace

TSystemColors::TSystemColors() { Reset(); }

TColor TSystemColors::Rgb(int index) const {
    if (index < 0 || index >= kCount) return 0;
    return table_[index];
}

void TSystemColors::SetRgb(int index, TColor rgbValue) {
    if (index < 0 || index >= kCount) return;
    table_[index] = rgbValue & 0x00FFFFFF;
}

void TSystemColors::Reset() { table_ = kDefaultTable; }

TSystemColors& SystemColors() {
    static TSystemColors table;
    return table;
}

TColor ColorToRGB(TColor color, const TSystemColors& table) {
    if (isSystemColor(color)) return table.Rgb(static_cast<int>(static_cast<std::uint32_t>(color) & 0xFFu));
    return color & 0x00FFFFFF;
}

TColor BlendColors(TColor c1, TColor c2, int weight, const TSystemColors& table) {
    weight = std::clamp(weight, 0, 100);
    const TColor a = ColorToRGB(c1, table), b = ColorToRGB(c2, table);
    TColor out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * weight + cb * (100 - weight) + 50) / 100) << shift;
    }
    return out;
}

}  // namespace penwick
