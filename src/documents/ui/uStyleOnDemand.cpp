#include "documents/ui/uStyleOnDemand.h"

#include <Qsci/qsciscintilla.h>

#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>

#include "documents/ui/uHighlighterLexer.h"

namespace penwick {

using Sci = QsciScintillaBase;

namespace {

// An idle slice aims at this many milliseconds, so typing never waits on it.
constexpr qint64 kSliceMs = 8;
constexpr long kMinSlice = 100, kMaxSlice = 200000;

long linesIn(const char* text, long length) {
    long n = 0;
    for (long i = 0; i < length; ++i) {
        if (text[i] == '\n') ++n;
        else if (text[i] == '\r' && (i + 1 >= length || text[i + 1] != '\n')) ++n;
    }
    return n;
}

}  // namespace

TStyleOnDemand::TStyleOnDemand(QsciScintilla* editor, std::function<bool()> busy)
    : QObject(editor), ed_(editor), busy_(std::move(busy)) {
    idle_.setSingleShot(true);
    idle_.setInterval(0);
    connect(&idle_, &QTimer::timeout, this, [this] {
        if (StyleSlice()) idle_.start();
    });
    editor->viewport()->installEventFilter(this);
    // Only the notices sent before a change: the widget sends those for a large text too.
    connect(editor, &Sci::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int, int, int, int, int, int) {
                if (!ed_ || length <= 0) return;
                if (type & Sci::SC_MOD_BEFOREINSERT) {
                    onBeforeChange(position, text ? linesIn(text, length) : 0);
                } else if (type & Sci::SC_MOD_BEFOREDELETE) {
                    const long a = ed_->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
                    const long b =
                        ed_->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position + length));
                    onBeforeChange(position, a - b);
                }
            });
}

long TStyleOnDemand::lineCount() const { return ed_->SendScintilla(Sci::SCI_GETLINECOUNT); }

void TStyleOnDemand::Reset() {
    exact_ = oldExact_ = 0;
    provisional_.clear();
    if (!ed_) return;
    // A look drawn with indicators is drawn again as lines are shown, for the lexer there is now.
    if (ed_->SendScintilla(Sci::SCI_GETDOCUMENTOPTIONS) & Sci::SC_DOCUMENTOPTION_STYLES_NONE)
        TTableLexer::ClearDrawnLook(ed_);
    markAllStyled();
    ed_->viewport()->update();
    schedule();
}

void TStyleOnDemand::markAllStyled() {
    // The widget styles on its own only from its watermark up; at the end of the text it never
    // does, and every line it paints has been styled here first.
    ed_->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(ed_->SendScintilla(Sci::SCI_GETLENGTH)), 0L);
}

void TStyleOnDemand::schedule() {
    if (ed_ && ed_->lexer() && !lineLocal() && exact_ < lineCount() && !idle_.isActive()) idle_.start();
}

bool TStyleOnDemand::lineLocal() const {
    const auto* table = ed_ ? qobject_cast<const TTableLexer*>(ed_->lexer()) : nullptr;
    return table && table->LineLocal();
}

std::pair<long, long> TStyleOnDemand::endState(long line) const {
    const long next = ed_->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
    const long end = next >= 0 && line + 1 < lineCount() ? next : ed_->SendScintilla(Sci::SCI_GETLENGTH);
    const long style = end > 0 ? ed_->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(end - 1)) : 0;
    return {ed_->SendScintilla(Sci::SCI_GETLINESTATE, static_cast<unsigned long>(line)), style};
}

void TStyleOnDemand::styleLines(long from, long to) {
    const long n = lineCount();
    to = std::min(to, n);
    if (to <= from) return;
    const long a = ed_->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(from));
    const long b = to >= n ? ed_->SendScintilla(Sci::SCI_GETLENGTH)
                           : ed_->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(to));
    if (b <= a) return;
    if (auto* table = qobject_cast<TTableLexer*>(ed_->lexer())) {
        // It styles whole lines from the line holding the start to the one holding the end.
        table->styleText(static_cast<int>(a), static_cast<int>(b - 1));
    } else {
        ed_->SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(a), b);
    }
}

void TStyleOnDemand::continueExact(long to) {
    const long from = exact_;
    to = std::min(to, lineCount());
    if (to <= from) return;
    const long last = to - 1;
    const bool check = last < oldExact_;
    const std::pair<long, long> before = check ? endState(last) : std::pair<long, long>{};
    styleLines(from, to);
    exact_ = to;
    // Below a line that ends as it ended before the edit, nothing can have changed.
    if (check && endState(last) == before) exact_ = oldExact_;
    if (exact_ >= oldExact_) oldExact_ = 0;
    // Provisional ranges the exact part has passed are exact now.
    std::vector<std::pair<long, long>> kept;
    for (const auto& [a, b] : provisional_)
        if (b > exact_) kept.emplace_back(std::max(a, exact_), b);
    provisional_.swap(kept);
}

void TStyleOnDemand::addProvisional(long from, long to) {
    provisional_.emplace_back(from, to);
    std::sort(provisional_.begin(), provisional_.end());
    std::vector<std::pair<long, long>> merged;
    for (const auto& r : provisional_) {
        if (!merged.empty() && r.first <= merged.back().second) merged.back().second = std::max(merged.back().second, r.second);
        else merged.push_back(r);
    }
    provisional_.swap(merged);
}

void TStyleOnDemand::StyleVisible() {
    if (!ed_ || !ed_->lexer() || (busy_ && busy_())) return;
    const long n = lineCount();
    const long firstShown = ed_->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long first = ed_->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(firstShown));
    const long last = ed_->SendScintilla(
        Sci::SCI_DOCLINEFROMVISIBLE,
        static_cast<unsigned long>(firstShown + ed_->SendScintilla(Sci::SCI_LINESONSCREEN) + 1));
    const long from = std::max(0L, first - kMarginLines);
    const long to = std::min(n, last + 1 + kMarginLines);
    if (to <= exact_) return;
    if (from <= exact_ + kContinueLines) {
        continueExact(to);
    } else {
        // Far below the exact part: the gaps between what is styled already get provisional styles.
        long at = from;
        const auto ranges = provisional_;
        for (const auto& [a, b] : ranges) {
            if (b <= at) continue;
            if (a >= to) break;
            if (a > at) {
                styleLines(at, a);
                addProvisional(at, a);
            }
            at = std::max(at, b);
        }
        if (at < to) {
            styleLines(at, to);
            addProvisional(at, to);
        }
    }
    markAllStyled();
    schedule();
}

bool TStyleOnDemand::StyleSlice() {
    if (!ed_ || !ed_->lexer() || (busy_ && busy_())) return false;
    const long n = lineCount();
    if (exact_ >= n) return false;
    QElapsedTimer clock;
    clock.start();
    continueExact(std::min(n, exact_ + sliceLines_));
    const qint64 took = clock.elapsed();
    if (took < kSliceMs / 2) sliceLines_ = std::min(kMaxSlice, sliceLines_ * 2);
    else if (took > kSliceMs * 2) sliceLines_ = std::max(kMinSlice, sliceLines_ / 2);
    markAllStyled();
    return exact_ < n;
}

void TStyleOnDemand::StyleAll() {
    while (StyleSlice()) {
    }
}

void TStyleOnDemand::onBeforeChange(long position, long linesAdded) {
    const long line = ed_->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    if (oldExact_ < exact_) oldExact_ = exact_;
    if (line < oldExact_) oldExact_ = std::max(line, oldExact_ + linesAdded);
    exact_ = std::min(exact_, line);
    std::vector<std::pair<long, long>> kept;
    for (const auto& [a, b] : provisional_) {
        if (b <= line) kept.emplace_back(a, b);
        else if (a < line) kept.emplace_back(a, line);
        else {
            const long a2 = std::max(line + 1, a + linesAdded), b2 = b + linesAdded;
            if (b2 > a2) kept.emplace_back(a2, b2);
        }
    }
    provisional_.swap(kept);
    schedule();
}

bool TStyleOnDemand::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && ed_ && watched == ed_->viewport()) StyleVisible();
    return QObject::eventFilter(watched, event);
}

void TOnDemandEditor::recolor(int start, int end) {
    // A range of a screen or so is styled at once (the widget asks for that after small changes).
    constexpr int kAtOnce = 64 * 1024;
    if (styler_ && (end < 0 || end - start > kAtOnce)) {
        styler_->Reset();
        return;
    }
    QsciScintilla::recolor(start, end);
}

}  // namespace penwick
