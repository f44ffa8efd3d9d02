#pragma once
// The marks a search leaves in a text view: every match of the search text under a light box, and
// the count behind "n of m" for the match the search selected.
//
// The matches are found a slice of text at a time between events, so a page of any size stays
// responsive while they are counted. Marks are laid for the first kMarkLimit matches only (the
// count goes on to the end): past that, the boxes would cost more memory than they tell. An edit
// starts the walk over, a moment after the typing stops.
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "search/uTextSearch.h"

class QsciScintilla;

namespace penwick {

class TSearchMarks : public QObject {
    Q_OBJECT
public:
    static constexpr int kIndicator = 11;
    static constexpr std::size_t kMarkLimit = 200000;
    static constexpr std::size_t kSliceBytes = 1024 * 1024;

    // `changeCount` grows with every change of the editor's text.
    TSearchMarks(QsciScintilla* editor, std::function<std::uint64_t()> changeCount);
    ~TSearchMarks() override;

    // Marks every match of the query (replacing earlier marks; the same query shown again keeps
    // them). An empty or unusable query clears them; nothing is reported.
    void Show(const TSearchQuery& query);
    const TSearchQuery* Query() const { return searcher_ ? &searcher_->Query() : nullptr; }
    void Clear();
    // Marks are shown (or being laid).
    bool Shown() const { return searcher_ != nullptr; }
    // The match the search selected: its number is told while the selection is exactly it.
    void SetCurrent(std::size_t start, std::size_t end);
    // "n of m" for the selection [start, end) when it is the current match ("n of m+" while the
    // rest is still being counted); empty otherwise.
    QString CurrentText(std::size_t start, std::size_t end) const;
    bool Counting() const { return Shown() && !walk_.Done(); }
    std::size_t Count() const { return walk_.Count(); }
    // Runs the walk to its end now (tests, and a caller that needs the full count at once).
    void Finish();

signals:
    // The count moved on or the marks went: the status bar should follow.
    void changed();

private:
    void restart();
    void step();
    void textChanged();
    void clearIndicators();

    QsciScintilla* editor_;
    std::function<std::uint64_t()> changeCount_;
    std::unique_ptr<TTextSearcher> searcher_;
    TMatchWalk walk_;
    std::uint64_t seenChange_ = 0;
    std::size_t marked_ = 0;
    std::optional<std::size_t> currentStart_, currentEnd_;
    std::optional<std::size_t> currentIndex_;  // 0-based, once the walk passed it
    std::vector<std::size_t> starts_;  // where the first kMarkLimit matches start, in order
    QTimer timer_;
    QTimer settle_;  // after an edit: start over once the typing stops
};

}  // namespace penwick
