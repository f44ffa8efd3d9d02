#pragma once
// The system colour table behind the colour values 0xFF0000nn, and the colour arithmetic that needs
// it. The user interface fills the table from its palette at start-up; until then (and in every
// test) it holds a fixed light theme, so a blend computed without a display is still repeatable.
#include <array>
#include <cstdint>

#include "base/uFontRec.h"

namespace penwick {

class TSystemColors {
public:
    static constexpr int kCount = 31;  // indexes 0 (scroll bar) to 30 (menu bar)

    TSystemColors();
    // The fixed colour, 0x00BBGGRR, of system colour `index`; black for an index outside the table.
    TColor Rgb(int index) const;
    // Ignored for an index outside the table; only the low 24 bits of `rgb` are kept.
    void SetRgb(int index, TColor rgb);
    // Back to the built-in light theme.
    void Reset();

private:
    std::array<TColor, kCount> table_{};
};

// The table used by the whole program.
TSystemColors& SystemColors();

// The fixed 0x00BBGGRR colour that `color` stands for: a system colour is looked up in `table`, any
// other value keeps its low 24 bits ("none" therefore reads as white).
TColor ColorToRGB(TColor color, const TSystemColors& table = SystemColors());

// Mixes two colours channel by channel, `weight` percent of c1 and the rest of c2, rounding half up:
// (c1 * weight + c2 * (100 - weight) + 50) / 100. System colours are resolved first.
TColor BlendColors(TColor c1, TColor c2, int weight, const TSystemColors& table = SystemColors());

}  // namespace penwick
