#pragma once
// Code-folding regions of a language: which texts open and close a foldable block, and inside which
// texts (strings, comments) openings and closings do not count.
#include <memory>
#include <string>
#include <vector>

namespace penwick {

class TFoldRegions;

enum class TFoldRegionKind {
    Character,  // open and close match as plain characters, anywhere
    Keyword,    // open and close match as words (see WholeWords)
};

struct TFoldRegion {
    std::string Open;
    std::string Close;
    TFoldRegionKind Kind = TFoldRegionKind::Keyword;
    // Keyword regions: an end of the text made of word characters must not continue a word.
    // A blank inside a keyword ("end if") stands for any run of blanks and tabs.
    bool WholeWords = true;
    // The regions and skip regions in force between Open and Close instead of the enclosing ones
    // (a script inside HTML); nullptr keeps the enclosing ones.
    std::shared_ptr<const TFoldRegions> Inner;
};

enum class TSkipKind {
    String,   // ends at Close, may span lines
    Comment,  // ends at Close, may span lines
    Line,     // ends at Close or at the end of the line; an empty Close means the end of the line
};

struct TSkipRegion {
    std::string Open;
    std::string Close;
    TSkipKind Kind = TSkipKind::Line;
    char Escape = 0;  // the character after it never closes the region; 0 for none
};

class TFoldRegions {
public:
    std::vector<TFoldRegion> Regions;
    std::vector<TSkipRegion> Skips;
    // Keywords and skip openings compare exactly when set, else without regard to ASCII case.
    bool CaseSensitive = false;

    bool Empty() const { return Regions.empty(); }
    void Clear() {
        Regions.clear();
        Skips.clear();
        CaseSensitive = false;
    }
};

// Clears regions and fills them with the regions of the language of that position name; a language
// without folding leaves them empty.
void LoadFoldRegions(TFoldRegions& regions, const std::string& positionName);

}  // namespace penwick
