#pragma once
// Finds the foldable blocks of a text from a language's fold regions.
//
// Lines are counted from 0 and end at "\r\n", "\n" or "\r". An opening is closed by the nearest
// still-open block whose closing text it is; blocks opened above that one and never closed are
// dropped, and so is anything still open at the end of the text. A block opened and closed on one
// line folds nothing and is not reported. A multi-line comment whose delimiters are also a fold
// region of the language folds as that region.
#include <functional>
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

// Where a scan stands at the start of a line: the blocks still open, the language context, and a
// multi-line comment or string under way. Two scans in this state find the same from here on.
struct TFoldScanState {
    struct Open {
        int closeId;
        int startLine;
        int ctx;        // the context the opening belongs to
        int outerBase;  // stack base to restore when this entry switched contexts, else -1
        bool bracket;   // a character region: a closing of another kind never reaches past it
        bool operator==(const Open&) const = default;
    };
    int Line = 0;
    int Ctx = 0;
    std::size_t Base = 0;
    std::vector<Open> Stack;
    int Skip = -1;
    int SkipStart = 0;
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

        // Called at the start of every line after the first (with its number), where the state
        // can be taken; returning false stops the run there: later Feed calls do nothing.
        void OnLine(std::function<bool(int line)> hook);
        bool Stopped() const;
        TFoldScanState Snapshot() const;
        bool Matches(const TFoldScanState& state) const;  // all but the line number
        // Goes on from a state taken before; the next slice starts at the start of its line.
        void Restore(const TFoldScanState& state);
        // The blocks closed so far, in the order they closed (by closing line).
        std::vector<TFoldRange> TakeRanges();

    private:
        struct State;
        std::unique_ptr<State> s_;
    };

    struct Compiled;

private:
    std::unique_ptr<Compiled> compiled_;
};

// The folds of a text kept through its edits. A whole scan notes its state every
// kCheckpointLines lines. After an edit the scan starts again at the last note above the change
// and stops at the first note below it whose state it meets again: from there on it would find
// what it found before. An edit thus costs what it changes, not the size of the text.
//
// Use: Reset (or Edited), then Begin, which says from which line's start the text is wanted,
// then Feed slices of it (each ending at a line break or at the end of the text) until Feed
// returns true. An edit between two slices drops the scan under way; Begin again.
class TFoldTracker {
public:
    static constexpr int kCheckpointLines = 128;

    explicit TFoldTracker(std::shared_ptr<const TFoldScanner> scanner);
    ~TFoldTracker();
    TFoldTracker(const TFoldTracker&) = delete;
    TFoldTracker& operator=(const TFoldTracker&) = delete;

    const TFoldScanner& Scanner() const { return *scanner_; }
    // The whole text is to be scanned.
    void Reset();
    // The text changed: the old lines line..line+removed are now the lines line..line+added.
    void Edited(int line, int removed, int added);
    // Whether a scan is wanted (after Reset or an edit), and whether one is under way.
    bool Pending() const { return pending_; }
    bool Scanning() const { return scan_ != nullptr; }
    // Starts the scan; returns the line from whose start Feed wants the text.
    int Begin();
    // Returns true when the scan is over (its old state met again, or `last`).
    bool Feed(std::string_view slice, bool last);

    // After a scan: the line count, the levels and headers as TFoldResult has them.
    int LineCount() const { return lineCount_; }
    const std::vector<int>& Levels() const { return levels_; }
    bool Header(int line) const { return headerCount_[static_cast<std::size_t>(line)] > 0; }
    TFoldResult Result() const;
    // The lines [ChangedFrom, ChangedTo) whose level or header the last scan may have changed.
    int ChangedFrom() const { return changedFrom_; }
    int ChangedTo() const { return changedTo_; }
    // How many lines the last scan read.
    long LinesVisited() const { return visited_; }

private:
    struct Scan;
    bool onLine(int line);
    void commit(int convergedAt);
    void commitWhole(int lineCount, std::vector<TFoldRange> ranges, std::vector<TFoldScanState> taken);

    std::shared_ptr<const TFoldScanner> scanner_;
    std::vector<TFoldScanState> checkpoints_;  // by line; line 0 always
    std::vector<TFoldRange> ranges_;           // by closing line
    std::vector<int> levels_;
    std::vector<int> headerCount_;             // per line, the blocks starting on it
    int lineCount_ = 1;
    bool pending_ = true;
    bool whole_ = true;  // nothing scanned yet: no state to meet again
    int dirtyFrom_ = 0, dirtyTo_ = 0;  // the lines changed since the last scan
    std::unique_ptr<Scan> scan_;
    int changedFrom_ = 0, changedTo_ = 0;
    long visited_ = 0;
};

}  // namespace penwick
