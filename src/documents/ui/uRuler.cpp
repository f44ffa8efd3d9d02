/*
 * Draws a column scale above an editor's text and turns drags on it into a new right edge.
 * XOfColumn places every tick, the edge line and the caret mark from the measured character width,
 * the text's start and the horizontal scroll, and ColumnAt inverts it. A press starts a drag, each
 * move sets the edge, and the release reports it.
 */
#include "documents/ui/uRuler.h"

#include <Qsci/qsciscintilla.h>

#include <QMouseEvent>
#include <QPainter>

namespace penwick {

using Sci = QsciScintillaBase;

TRuler::TRuler(QsciScintilla* editor, std::function<int()> textLeft, QWidget* parent)
    : QWidget(parent), editor_(editor), textLeft_(std::move(textLeft)) {
    setObjectName("Ruler");
    setFixedHeight(kHeight);
    setCursor(Qt::SizeHorCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRuler::SetCursorColumn(int column) {
    if (column == cursor_) return;
    cursor_ = column;
    update();
}

double TRuler::charWidth() const {
    // Measured over many characters: a single one rounds to whole pixels and the ruler would drift.
    const long w = editor_->SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, "0000000000000000000000000000000000000000");
    // The sample holds 40 zeros, hence the divisor: 290 px measured gives 7.25 px a column. The
    // floor of 1 keeps the later divisions away from zero.
    return std::max(1.0, static_cast<double>(w) / 40.0);
}

int TRuler::XOfColumn(int column) const {
    const int xOffset = static_cast<int>(editor_->SendScintilla(Sci::SCI_GETXOFFSET));
    // The editor's frame lies between the ruler's left edge and the editor's own left edge.
    const int shift = editor_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    // With shift 2, textLeft 40, no scroll and 7.25 px columns, column 10 starts at 2 + 40 +
    // int(72.5 + 0.5) = 115.
    return shift + textLeft_() - xOffset + static_cast<int>(column * charWidth() + 0.5);
}

int TRuler::ColumnAt(int x) const {
    const double rel = x - XOfColumn(0);
    // Rounds to the nearest column boundary: with column 0 at 42 px and 7.25 px columns, x 60
    // gives 18 / 7.25 + 0.5, so column 2; any x left of the text gives 0.
    return std::max(0, static_cast<int>(rel / charWidth() + 0.5));
}

void TRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor back = palette().color(QPalette::Button);
    const QColor ink = palette().color(QPalette::ButtonText);
    p.fillRect(rect(), back);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, height() - 1, width(), height() - 1);

    QFont f("Verdana");
    f.setPixelSize(9);
    p.setFont(f);
    const double cw = charWidth();
    const int left = XOfColumn(0);
    // The margins' part of the ruler is left plain.
    const int gutterRight = left + static_cast<int>(editor_->SendScintilla(Sci::SCI_GETXOFFSET));
    p.setClipRect(QRect(gutterRight, 0, width() - gutterRight, height()));
    const int first = std::max(0, static_cast<int>((gutterRight - left) / cw));
    const int last = static_cast<int>((width() - left) / cw) + 1;
    p.setPen(ink);
    for (int col = first; col <= last; ++col) {
        const int x = XOfColumn(col);
        // Tens get a 6 px tick with a number (none at 0), fives a 4 px tick, the rest 1 px.
        if (col % 10 == 0) {
            p.drawLine(x, height() - 8, x, height() - 2);
            if (col > 0) p.drawText(QRect(x - 20, 1, 40, 11), Qt::AlignCenter, QString::number(col));
        } else if (col % 5 == 0) {
            p.drawLine(x, height() - 6, x, height() - 2);
        } else {
            p.drawLine(x, height() - 3, x, height() - 2);
        }
    }
    // The right edge, then the caret's column as a small mark.
    const int edge = editor_->edgeColumn();
    if (editor_->edgeMode() != QsciScintilla::EdgeNone) {
        const int x = XOfColumn(edge);
        p.setPen(QPen(editor_->edgeColor().darker(130), 2));
        p.drawLine(x, 0, x, height() - 1);
    }
    const int cx = XOfColumn(cursor_);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QPoint tri[3] = {{cx - 3, height() - 7}, {cx + 3, height() - 7}, {cx, height() - 2}};
    p.drawPolygon(tri, 3);
}

void TRuler::dragTo(int x) {
    editor_->setEdgeMode(QsciScintilla::EdgeLine);
    editor_->setEdgeColumn(ColumnAt(x));
    update();
}

void TRuler::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    dragTo(event->position().toPoint().x());
}

void TRuler::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) dragTo(event->position().toPoint().x());
}

void TRuler::mouseReleaseEvent(QMouseEvent* event) {
    // Only the release that ends a left-button drag reports, with the column read back from the
    // editor.
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    dragTo(event->position().toPoint().x());
    emit rightEdgeMoved(editor_->edgeColumn());
}

}  // namespace penwick
