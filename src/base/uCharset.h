#pragma once
// The font character sets the font settings offer, by position in their lists.
#include <array>

namespace penwick {

class TCharset {
public:
    static constexpr int Count = 19;
    // The character-set value at a position (0 to 18); -1 outside.
    int ValueAt(int position) const;
    // The first position that holds the value; -1 when none does.
    int PositionOf(int value) const;

private:
    static constexpr std::array<int, Count> kValues = {0,   1,   2,   77,  128, 129, 130, 134, 136, 161,
                                                       162, 163, 177, 178, 186, 204, 222, 238, 255};
};

// The process-wide list.
const TCharset& Charsets();

}  // namespace penwick
