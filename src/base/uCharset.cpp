/*
 * Maps positions 0 to 18 to fixed character-set values and back by linear search, giving -1 for
 * anything outside; one shared instance serves all callers.
 */
#include "base/uCharset.h"

namespace penwick {

int TCharset::ValueAt(int position) const {
    if (position < 0 || position >= Count) return -1;
    return kValues[position];
}

int TCharset::PositionOf(int value) const {
    for (int i = 0; i < Count; ++i)
        if (kValues[i] == value) return i;
    return -1;
}

const TCharset& Charsets() {
    static const TCharset instance;
    return instance;
}

}  // namespace penwick
