#pragma once
// The literal that every match of a search holds, looked for in a file's bytes before anything is
// decoded: a file whose bytes never hold it cannot match, and is passed over without being
// decoded, split into lines or matched.
//
// Why bytes tell: every 8-bit code page reads a byte below 0x80 as that ASCII character and no
// other byte as ASCII, and UTF-8 text is its own bytes, so in either reading an ASCII literal is in
// the text exactly where its bytes are in the file. UTF-16 text holding any ASCII character holds
// a zero byte; a caller that sees no zero byte may therefore trust the bytes whatever the file's
// encoding, and must decode and match as usual when there is one.
#include <cstddef>
#include <string>
#include <string_view>

namespace penwick {

struct TSearchQuery;

class TLiteralScan {
public:
    TLiteralScan() = default;  // inactive: nothing is known that a match must hold
    // Without `foldAscii` the needle is any bytes, found where its bytes are; with it, the needle is
    // ASCII and its letters match either case.
    TLiteralScan(std::string needle, bool foldAscii);

    bool Active() const { return !needle_.empty(); }
    const std::string& Needle() const { return needle_; }
    bool FoldsAscii() const { return fold_; }

    // Where the needle first begins at or after `from`; npos when nowhere (also when inactive).
    std::size_t Find(std::string_view hay, std::size_t from = 0) const;

private:
    bool matchesAt(const char* p) const;

    std::string needle_;
    bool fold_ = false;
    // The needle's two least common bytes in source and text (their offsets in it, and each in its
    // two cases, the same byte twice when it has none): candidates are where both sit at once.
    std::size_t rare_ = 0, rare2_ = 0;
    char rareLow_ = 0, rareHigh_ = 0, rare2Low_ = 0, rare2High_ = 0;
    bool pairs_ = false;  // the rarest byte is common enough that pairs are looked for
};

// What the matches of a query are sure to hold, as bytes of an ASCII-compatible reading:
// - plain text: the pattern itself when it is ASCII; ignoring case, only when none of its letters
//   is k or s (the Kelvin sign and the long s fold onto them from outside ASCII);
// - an expression: the ASCII literal it begins with (after any "^" or "\b"), up to its first
//   operator, a character a quantifier may leave out not counted; nothing when the pattern holds a
//   "|" anywhere, as an alternative need not begin with it. The same k and s rule ignoring case.
// Inactive when no such literal exists. Whole-word matching only narrows what matches, so it
// changes nothing here.
TLiteralScan RequiredLiteral(const TSearchQuery& query);

}  // namespace penwick
