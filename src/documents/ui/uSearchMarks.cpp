/*
 * Marks every match of a search in an editor's text with a box and numbers the selected match, a
 * slice at a time. Show builds the searcher and restart resets the walk; a zero-interval timer
 * then runs step, which searches the next kSliceBytes, boxes each match up to kMarkLimit and keeps
 * its start for numbering. An edit stops the walk, and settle_ starts it over after a pause.
 */
#include "documents/ui/uSearchMarks.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace penwick {

namespace {
using Sci = QsciScintillaBase;
}  // namespace

TSearchMarks::TSearchMarks(QsciScintilla* editor, std::function<std::uint64_t()> changeCount)
    : QObject(editor), editor_(editor), changeCount_(std::move(changeCount)) {
    editor_->SendScintilla(Sci::SCI_INDICSETSTYLE, kIndicator, Sci::INDIC_ROUNDBOX);
    editor_->SendScintilla(Sci::SCI_INDICSETFORE, kIndicator, 0x0000A0FFL);  // orange, as 0xBBGGRR
    editor_->SendScintilla(Sci::SCI_INDICSETALPHA, kIndicator, 90);
    editor_->SendScintilla(Sci::SCI_INDICSETOUTLINEALPHA, kIndicator, 200);
    editor_->SendScintilla(Sci::SCI_INDICSETUNDER, kIndicator, 1);
    // Interval 0: one slice per timeout, run between the other events of the loop.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &TSearchMarks::step);
    settle_.setSingleShot(true);
    settle_.setInterval(300);
    connect(&settle_, &QTimer::timeout, this, &TSearchMarks::restart);
    // Told before or after each change (a large text announces changes only before them).
    connect(editor_, &Sci::SCN_MODIFIED, this, [this](int, int type, const char*, int, int, int, int, int, int, int) {
        constexpr int kTextChange =
            Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT | Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE;
        // Only while marks are shown; one edit may arrive as both its before and after notice,
        // which just restarts the settle timer twice.
        if (Shown() && (type & kTextChange)) textChanged();
    });
}

void TSearchMarks::textChanged() {
    // What the walk counted no longer holds; it starts over once the typing stops.
    timer_.stop();
    currentStart_.reset();
    currentEnd_.reset();
    currentIndex_.reset();
    // start() restarts a running settle_, so the walk resumes only 300 ms after the last of a run
    // of edits.
    settle_.start();
    emit changed();
}

TSearchMarks::~TSearchMarks() = default;

void TSearchMarks::Show(const TSearchQuery& query) {
    if (const TSearchQuery* q = Query(); q && q->Pattern == query.Pattern && q->Regular == query.Regular &&
                                         q->MatchCase == query.MatchCase && q->WholeWord == query.WholeWord) {
        // The same query keeps its marks unless the text changed since the walk began, which
        // starts it over.
        if (changeCount_ && changeCount_() != seenChange_) restart();
        return;
    }
    Clear();
    if (query.Pattern.empty()) return;
    try {
        // A pattern the engine rejects throws here and leaves searcher_ null, so nothing is shown.
        searcher_ = std::make_unique<TTextSearcher>(query);
    } catch (const ESearchError&) {
        return;  // the search itself reports it
    }
    restart();
}

void TSearchMarks::Clear() {
    const bool was = Shown();
    timer_.stop();
    settle_.stop();
    searcher_.reset();
    walk_ = TMatchWalk();
    starts_.clear();
    currentStart_.reset();
    currentEnd_.reset();
    currentIndex_.reset();
    clearIndicators();
    if (was) emit changed();
}

void TSearchMarks::clearIndicators() {
    // At zero boxes there is nothing to clear, which spares a clear over the whole text.
    if (!marked_) return;
    editor_->SendScintilla(Sci::SCI_SETINDICATORCURRENT, kIndicator);
    editor_->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0, editor_->SendScintilla(Sci::SCI_GETLENGTH));
    marked_ = 0;
}

void TSearchMarks::restart() {
    settle_.stop();
    if (!searcher_) return;
    clearIndicators();
    walk_ = TMatchWalk();
    starts_.clear();
    currentIndex_.reset();
    seenChange_ = changeCount_ ? changeCount_() : 0;
    timer_.start();
}

void TSearchMarks::SetCurrent(std::size_t start, std::size_t end) {
    currentStart_ = start;
    currentEnd_ = end;
    currentIndex_.reset();
    if (!Shown() || walk_.Position() <= start) return;  // the walk will meet it
    // Passed already: its number from the starts kept, or from a new count past the kept ones.
    const auto it = std::lower_bound(starts_.begin(), starts_.end(), start);
    if (it != starts_.end() && *it == start) currentIndex_ = static_cast<std::size_t>(it - starts_.begin());
    else if (starts_.size() < walk_.Count()) restart();
    emit changed();
}

QString TSearchMarks::CurrentText(std::size_t start, std::size_t end) const {
    if (!Shown() || !currentIndex_ || currentStart_ != start || currentEnd_ != end) return {};
    // Index 4 with 120 counted so far gives "5 of 120+".
    return QString("%1 of %2%3").arg(*currentIndex_ + 1).arg(walk_.Count()).arg(walk_.Done() ? "" : "+");
}

void TSearchMarks::Finish() {
    while (timer_.isActive()) step();
}

void TSearchMarks::step() {
    if (!searcher_) {
        timer_.stop();
        return;
    }
    // A change since the walk began makes its positions stale; textChanged stops the timer, which
    // also ends Finish's loop.
    if (changeCount_ && changeCount_() != seenChange_) {
        textChanged();
        return;
    }
    const long length = editor_->SendScintilla(Sci::SCI_GETLENGTH);
    const auto* p = reinterpret_cast<const char*>(editor_->SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    const std::string_view text(p, static_cast<std::size_t>(length));
    editor_->SendScintilla(Sci::SCI_SETINDICATORCURRENT, kIndicator);
    bool more = false;
    try {
        more = walk_.Step(*searcher_, text, kSliceBytes, [this](const TMatchRange& m) {
            // Numbered before the limit check, so the selected match gets its number even past
            // kMarkLimit.
            if (currentStart_ && m.Start == *currentStart_ && m.End == *currentEnd_) currentIndex_ = walk_.Count() - 1;
            if (starts_.size() >= kMarkLimit) return;
            starts_.push_back(m.Start);
            // An empty match is kept for numbering but gets no box, as a zero-length range would
            // show nothing.
            if (m.Empty()) return;
            editor_->SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<long>(m.Start), static_cast<long>(m.End - m.Start));
            ++marked_;
        });
    } catch (const ESearchError&) {
        more = false;  // the limits of the engine: the marks stay as far as they got
    }
    if (!more) timer_.stop();
    emit changed();
}

}  // namespace penwick
