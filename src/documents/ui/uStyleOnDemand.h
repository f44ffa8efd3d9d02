#pragma once
// Styling on demand for a text view: the lines about to be painted are styled first, the rest of
// the text in short slices while the program is idle, so opening or jumping through a large file
// never waits for the whole text to be styled.
//
// Lines [0, exact) carry the styles a pass from the top would give. Lines painted beyond that
// before the idle pass gets there are styled from the state their previous line happens to hold
// (the default state when nothing above was styled) and kept in a list of provisional ranges;
// the idle pass restyles them when it reaches them. A language whose lines stand alone (nothing
// carries over a line break, as in plain text) has no idle pass: every line it styles is exact
// already, and lines never shown are never styled. After an edit the exact part ends at the
// edited line; restyling from there stops as soon as a line ends in the state it ended in before,
// because the styles below it cannot have changed.
//
// The widget is told that its whole text is styled, so it never styles on its own from its own
// watermark (which after a jump to the end would mean the whole text at once).
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

#include <Qsci/qsciscintilla.h>

namespace penwick {

class TStyleOnDemand : public QObject {
    Q_OBJECT
public:
    // `busy` says when the text must not be touched (while a file streams in).
    TStyleOnDemand(QsciScintilla* editor, std::function<bool()> busy);

    // The whole text or the lexer changed: nothing counts as styled any more.
    void Reset();
    // Styles the lines on screen (and a margin) now; the view calls it before each paint.
    void StyleVisible();
    // One idle slice; returns whether more remains.
    bool StyleSlice();
    // Runs the idle pass to its end (what a full styling pass gives, for exporters and tests).
    void StyleAll();
    // The first line whose styles are not yet those of a pass from the top.
    long ExactTo() const { return exact_; }

    // Lines styled beyond the visible ones, above and below.
    static constexpr long kMarginLines = 100;
    // A gap above the visible lines up to this size is styled from the exact part rather than
    // jumped over.
    static constexpr long kContinueLines = 2000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onBeforeChange(long position, long linesAdded);
    // Styles lines [from, to); `exact` when `from` is the end of the exact part.
    void styleLines(long from, long to);
    void continueExact(long to);
    void markAllStyled();
    void addProvisional(long from, long to);
    long lineCount() const;
    std::pair<long, long> endState(long line) const;
    void schedule();
    // Whether the lexer styles each line on its own, so that styling only what is shown suffices.
    bool lineLocal() const;

    QPointer<QsciScintilla> ed_;
    std::function<bool()> busy_;
    long exact_ = 0;
    long oldExact_ = 0;  // where the exact part ended before the last edit (the styles below were exact)
    std::vector<std::pair<long, long>> provisional_;  // sorted, disjoint line ranges [from, to)
    long sliceLines_ = 2000;
    QTimer idle_;
};

// The editor widget of a text view. The widget restyles its whole text whenever its lexer or a
// lexer property changes; with a styler attached such a request only starts styling on demand
// again, so changing the language of a large text costs no full pass.
class TOnDemandEditor : public QsciScintilla {
    Q_OBJECT
public:
    using QsciScintilla::QsciScintilla;
    void SetStyler(TStyleOnDemand* styler) { styler_ = styler; }
    void recolor(int start = 0, int end = -1) override;

private:
    QPointer<TStyleOnDemand> styler_;
};

}  // namespace penwick
