#pragma once
// Finds the foldable blocks of a text from a language's fold regions.
//
// Lines are counted from 0 and end at "\r\n", "\n" or "\r". An opening is closed by the nearest
// still-open block whose closing text it is; blocks opened above that one and never closed are
// dropped, and so is anything still open at the end of the text. A block opened and closed on one
// line folds nothing and is not reported. A multi-line comment whose delimiters are also a fold
// region of the language folds as that region.
#include <memory>
#include <string_view>
#include <vector>

#include "documents/uFoldRegions.h"

namespace penwick {

struct TFoldRange {
    int StartLine = 0;  // the line holding the opening (the fold header)
    int EndLine = 0;    // the line holding the closing; always > StartLine
    bool operator==(const TFoldRange&) const = default;
};

struct TFoldResult {
    int LineCount = 1;
    // Ordered by start line; of two starting on one line, the longer first.
    std::vector<TFoldRange> Ranges;
    // Per line, the number of blocks that hold it strictly inside (StartLine < line < EndLine), so
    // the header and the closing line of a block share one level and the lines between lie deeper;
    // "} else {" keeps the level of its enclosing block and still heads the next one.
    std::vector<int> Levels;
    // Per line, 1 when a block starts on it.
    std::vector<unsigned char> Headers;
};

class TFoldScanner {
public:
    explicit TFoldScanner(const TFoldRegions& regions);
    ~TFoldScanner();
    TFoldScanner(const TFoldScanner&) = delete;
    TFoldScanner& operator=(const TFoldScanner&) = delete;

    TFoldResult Scan(std::string_view text) const;

    // The same scan given the text in slices, each ending at a line break or at the end of the
    // text (a "\r\n" may be split between two): the result equals Scan over the whole. The scanner
    // must outlive the run.
    class Run {
    public:
        explicit Run(const TFoldScanner& scanner);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        void Feed(std::string_view slice);
        // Lines counted so far (the line the next slice starts on).
        int Line() const;
        TFoldResult Finish();

    private:
        struct State;
        std::unique_ptr<State> s_;
    };

    struct Compiled;

private:
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace penwick
