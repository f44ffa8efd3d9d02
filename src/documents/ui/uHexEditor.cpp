/*
 * The byte editor widget: a scroll area that paints only the rows in view, reading them from the
 * byte buffer on every paint, and turns keys and mouse input into caret moves and buffer edits.
 * Layout is counted in character cells (hexStart, hexCell, charStart) times the width of the digit
 * '0'; ByteAt and ByteRect convert between points and bytes with the same cells. topRow_ is the
 * one vertical scroll position: updateScrollBars clamps it and copies it to the bar under
 * syncingBar_, and the bar's handler maps user moves back. Most edits change the buffer, then call
 * updateScrollBars, then moveCaret, which clamps, scrolls into view and calls changed() to repaint
 * and emit stateChanged.
 */
#include "documents/ui/uHexEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "documents/ui/uEditorControlQsci.h"

namespace penwick {

namespace {

constexpr int kBarMax = 1 << 30;  // scroll bar values in use; longer data is scaled onto them
const char kDigits[] = "0123456789ABCDEF";

// Returns 0..15 for a single hexadecimal character in either case, e.g. "b" gives 11, and -1 for
// anything else, including text of more than one character.
int hexDigit(const QString& text) {
    if (text.size() != 1) return -1;
    const QChar c = text[0].toUpper();
    if (c >= '0' && c <= '9') return c.unicode() - '0';
    if (c >= 'A' && c <= 'F') return c.unicode() - 'A' + 10;
    return -1;
}

}  // namespace

THexEditor::THexEditor(QWidget* parent) : QAbstractScrollArea(parent) {
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    qfont_ = QFontOf(font_);
    // User moves of the bar set topRow_, while values written by updateScrollBars itself are
    // skipped through syncingBar_. Up to kBarMax the value is the row; beyond it the value is
    // scaled, e.g. maxTop 2^31 and value 2^29 give row 2^30, in long double so value * maxTop
    // cannot overflow.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (syncingBar_) return;
        const std::int64_t maxTop = std::max<std::int64_t>(0, RowCount() - visibleRows());
        topRow_ = maxTop <= kBarMax ? value : static_cast<std::int64_t>(static_cast<long double>(value) * maxTop / kBarMax);
        viewport()->update();
    });
}

void THexEditor::Open(const std::string& fileName) {
    readError_.clear();
    try {
        buffer_.Open(fileName);
    } catch (...) {
        // A failed open leaves an empty buffer with the caret, anchor and top at zero, then
        // rethrows; stateChanged is not emitted on this path.
        buffer_.SetBytes({});
        caret_ = anchor_ = topRow_ = 0;
        updateScrollBars();
        throw;
    }
    caret_ = anchor_ = topRow_ = 0;
    // A half-typed byte must not carry over into the new data.
    lowNibble_ = false;
    updateScrollBars();
    changed();
}

void THexEditor::SetBytes(const std::string& bytes) {
    readError_.clear();
    buffer_.SetBytes(bytes);
    caret_ = anchor_ = topRow_ = 0;
    lowNibble_ = false;
    updateScrollBars();
    changed();
}

TSaveWay THexEditor::Save(const std::string& fileName, const TSaveOptions& options, std::uint32_t* crc) {
    const TSaveWay way = buffer_.Save(fileName, options, crc);
    // Repaints and signals so that listeners see the modified flag after a successful write; a
    // throwing save skips this.
    changed();
    return way;
}

void THexEditor::changed() {
    viewport()->update();
    emit stateChanged();
}

// ---- layout ------------------------------------------------------------------------------------

int THexEditor::charWidth() const { return std::max(1, QFontMetrics(qfont_).horizontalAdvance('0')); }
int THexEditor::lineHeight() const { return std::max(1, QFontMetrics(qfont_).height()); }
int THexEditor::visibleRows() const { return std::max(1, viewport()->height() / lineHeight()); }

// At least 8 hex digits, one more for each further nibble the size needs, at most 16: a size of
// 0x100000000 shifted by 32 bits is still 1, so it takes 9.
int THexEditor::offsetDigits() const {
    int digits = 8;
    for (std::int64_t size = buffer_.Size(); digits < 16 && (size >> (4 * digits)) != 0;) ++digits;
    return digits;
}

// With offsets, the margin cell, the digits and the colon come before the first byte; without them
// only the margin cell.
int THexEditor::hexStart() const { return offsetVisible_ ? offsetDigits() + 2 : 1; }
// Two cells per byte plus one gap cell after each group of bytesPerColumn_ bytes: with groups of
// 2, byte 3 starts at hexStart + 6 + 1.
int THexEditor::hexCell(int index) const { return hexStart() + index * 2 + index / bytesPerColumn_; }
// Two blank cells follow the last byte's digits: with 16 bytes in groups of 2, the last byte
// starts at hexStart + 37 and the characters at hexStart + 41.
int THexEditor::charStart() const { return hexCell(bytesPerLine_ - 1) + 2 + 2; }

// 32 bytes at 16 per line give 3 rows, the third holding only the caret at offset 32.
std::int64_t THexEditor::RowCount() const { return buffer_.Size() / bytesPerLine_ + 1; }  // a row for the caret at the end

void THexEditor::updateScrollBars() {
    const std::int64_t maxTop = std::max<std::int64_t>(0, RowCount() - visibleRows());
    // Clamping here keeps every path that moves topRow_ (page keys, wheel, resize, size changes)
    // within the data.
    topRow_ = std::clamp<std::int64_t>(topRow_, 0, maxTop);
    // While set, the bar's valueChanged handler ignores the setValue below, which after scaling
    // could give back a slightly different row.
    syncingBar_ = true;
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, static_cast<int>(std::min<std::int64_t>(maxTop, kBarMax)));
    v->setPageStep(visibleRows());
    // The inverse of the handler's scaling, so the bar's thumb keeps its proportional place on
    // data longer than kBarMax rows.
    v->setValue(static_cast<int>(maxTop <= kBarMax ? topRow_ : static_cast<std::int64_t>(static_cast<long double>(topRow_) * kBarMax / maxTop)));
    // The full row width in pixels, with one cell after the character column; the horizontal range
    // is what of it the viewport cannot show.
    const int width = (charStart() + bytesPerLine_ + 1) * charWidth();
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    syncingBar_ = false;
}

void THexEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The number of visible rows, and with it the largest top row, depends on the viewport height.
    updateScrollBars();
}

// Painting reads the horizontal offset from the bar and the vertical one from topRow_, so a scroll
// needs only a repaint.
void THexEditor::scrollContentsBy(int, int) { viewport()->update(); }

// Moves the top by as little as needed: a row above the view becomes the top, a row below becomes
// the bottom, e.g. 10 visible rows, top 0 and row 12 give top 3.
void THexEditor::ensureVisible(std::int64_t offset) {
    const std::int64_t row = offset / bytesPerLine_;
    if (row < topRow_) topRow_ = row;
    else if (row >= topRow_ + visibleRows()) topRow_ = row - visibleRows() + 1;
    updateScrollBars();
}

// Pixels become cells with the horizontal scroll added; the character column is tried first, then
// the hexadecimal cells. Points left of the hex column resolve to the row's first byte and points
// from the last byte onwards, up to the characters or past them, to its last byte.
std::int64_t THexEditor::ByteAt(const QPoint& point, bool* charColumn) const {
    const int cell = (point.x() + horizontalScrollBar()->value()) / charWidth();
    const std::int64_t row = topRow_ + point.y() / lineHeight();
    int index = -1;
    bool inChars = false;
    if (cell >= charStart() && cell < charStart() + bytesPerLine_) {
        index = cell - charStart();
        inChars = true;
    } else {
        // A byte owns its two digits and the gap that may follow them.
        for (int i = 0; i < bytesPerLine_; ++i) {
            // A byte's cells reach to the next byte's start, so a group gap belongs to the byte
            // before it; the last byte has its two digits and one cell more.
            const int end = i + 1 < bytesPerLine_ ? hexCell(i + 1) : hexCell(i) + 3;
            if (cell >= hexCell(i) && cell < end) {
                index = i;
                break;
            }
        }
        if (index < 0 && cell >= hexCell(bytesPerLine_ - 1)) index = bytesPerLine_ - 1;
        if (index < 0 && cell < hexStart()) index = 0;
    }
    if (index < 0) return -1;
    if (charColumn) *charColumn = inChars;
    // A point below the data resolves to the end position after the last byte, where the caret may
    // stand.
    return std::min(row * bytesPerLine_ + index, buffer_.Size());
}

QRect THexEditor::ByteRect(std::int64_t offset) const {
    const std::int64_t row = offset / bytesPerLine_ - topRow_;
    // Rows 0 to visibleRows inclusive count as visible because painting draws one more, partial,
    // row at the bottom.
    if (row < 0 || row > visibleRows()) return {};
    const int i = static_cast<int>(offset % bytesPerLine_);
    return QRect(hexCell(i) * charWidth() - horizontalScrollBar()->value(), static_cast<int>(row) * lineHeight(), 2 * charWidth(),
                 lineHeight());
}

// ---- painting ----------------------------------------------------------------------------------

void THexEditor::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColorOf(colors_.Background));
    p.setFont(qfont_);
    const int cw = charWidth();
    const int lh = lineHeight();
    const int ascent = QFontMetrics(qfont_).ascent();
    const int x0 = -horizontalScrollBar()->value();
    // One row beyond the whole rows so that a partly shown bottom row is also drawn.
    const int rows = visibleRows() + 1;
    const std::int64_t first = topRow_ * bytesPerLine_;
    std::vector<bool> changedMask;
    std::string bytes;
    try {
        // Only the shown rows are read; changedMask carries the buffer's mark for each byte read,
        // which decides the changed colours below.
        bytes = buffer_.Read(first, static_cast<std::int64_t>(rows) * bytesPerLine_, &changedMask);
        if (!readError_.isEmpty()) readError_.clear();
    } catch (const std::exception& e) {
        // The file shrank or cannot be read: say so where the bytes would be, once to the page.
        const QString message = QString::fromStdString(e.what());
        p.setPen(QColorOf(colors_.ChangedText));
        p.drawText(viewport()->rect().adjusted(cw, lh, -cw, -lh), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, message);
        // Paints repeat often; the signal goes out only when the message differs from the last
        // one, and a later successful read clears it.
        if (readError_ != message) {
            readError_ = message;
            emit readFailed(message);
        }
        return;
    }
    const THexCharTable& table = THexCharTable::For(translation_);
    const std::int64_t selStart = SelStart(), selEnd = SelStart() + SelLength();
    const QColor selBack = palette().color(QPalette::Highlight);
    const QColor selText = palette().color(QPalette::HighlightedText);
    const int digits = offsetDigits();
    for (int r = 0; r < rows; ++r) {
        const std::int64_t rowStart = first + static_cast<std::int64_t>(r) * bytesPerLine_;
        // A row starting exactly at the size is still drawn, since it holds the empty caret cell
        // at the end.
        if (rowStart > buffer_.Size()) break;
        const int y = r * lh;
        if (offsetVisible_) {
            p.setPen(QColorOf(colors_.Offset));
            // Offsets are zero-padded to offsetDigits and shown in upper case.
            p.drawText(x0 + cw, y + ascent, QString("%1:").arg(rowStart, digits, 16, QChar('0')).toUpper());
        }
        for (int i = 0; i < bytesPerLine_; ++i) {
            const std::int64_t at = rowStart + i;
            const std::size_t k = static_cast<std::size_t>(at - first);
            const bool isCaret = at == caret_;
            // An index past the bytes read means the end of the data lies in this row.
            if (k >= bytes.size()) {
                // The caret after the last byte: an empty cell.
                if (isCaret) {
                    const QRect hexCellRect(x0 + hexCell(i) * cw, y, 2 * cw, lh);
                    const QRect charCellRect(x0 + (charStart() + i) * cw, y, cw, lh);
                    p.setPen(QColorOf(colors_.CursorFrame));
                    p.drawRect((charColumn_ ? charCellRect : hexCellRect).adjusted(0, 0, -1, -1));
                }
                break;
            }
            const auto b = static_cast<std::uint8_t>(bytes[k]);
            const bool selected = at >= selStart && at < selEnd;
            const bool changedByte = changedMask[k];
            QColor back, text;
            if (selected) {
                back = selBack;
                text = selText;
            } else if (changedByte) {
                back = QColorOf(colors_.ChangedBackground);
                text = QColorOf(colors_.ChangedText);
            } else {
                // Unselected, unchanged bytes get no background, and their text alternates colour
                // per column group.
                text = QColorOf(((i / bytesPerColumn_) % 2 == 0) ? colors_.EvenColumn : colors_.OddColumn);
            }
            const QRect hexRect(x0 + hexCell(i) * cw, y, 2 * cw, lh);
            const QRect charRect(x0 + (charStart() + i) * cw, y, cw, lh);
            if (back.isValid()) {
                p.fillRect(hexRect, back);
                p.fillRect(charRect, back);
            }
            if (isCaret) {
                // The caret's own column shows the position colours; the other a frame.
                const QRect own = charColumn_ ? charRect : (caretStyle_ == 0 ? hexRect : QRect(hexRect.left() + (lowNibble_ ? cw : 0), y, cw, lh));
                const QRect other = charColumn_ ? hexRect : charRect;
                if (caretStyle_ == 1) p.fillRect(QRect(own.left(), y, 2, lh), QColorOf(colors_.PositionBackground));
                else if (caretStyle_ == 2) p.fillRect(QRect(own.left(), y + lh - 2, own.width(), 2), QColorOf(colors_.PositionBackground));
                else p.fillRect(own, QColorOf(colors_.PositionBackground));
                p.setPen(QColorOf(colors_.CursorFrame));
                p.drawRect(other.adjusted(0, 0, -1, -1));
            }
            const QString hex = QString(QChar(kDigits[b >> 4])) + QChar(kDigits[b & 15]);
            const char32_t shown = table.Shown(b);
            const QString ch = QString::fromUcs4(&shown, 1);
            // A full-cell caret shows its byte in the position text colour.
            const QColor caretText = QColorOf(colors_.PositionText);
            const bool hexIsCaretCell = isCaret && !charColumn_ && caretStyle_ == 0;
            p.setPen(hexIsCaretCell ? caretText : text);
            p.drawText(hexRect.left(), y + ascent, hex);
            const bool charIsCaretCell = isCaret && charColumn_ && caretStyle_ == 0;
            // Character cells use the palette's text colour unless the byte is selected or
            // changed.
            p.setPen(charIsCaretCell ? caretText : (selected || changedByte) ? text : palette().color(QPalette::Text));
            p.drawText(charRect.left(), y + ascent, ch);
        }
    }
}

// ---- caret and selection -----------------------------------------------------------------------

void THexEditor::moveCaret(std::int64_t to, bool extend) {
    // The caret ranges over 0..Size, Size being the position after the last byte; without extend
    // the selection collapses, and any move abandons a half-typed byte.
    caret_ = std::clamp<std::int64_t>(to, 0, buffer_.Size());
    if (!extend) anchor_ = caret_;
    lowNibble_ = false;
    ensureVisible(caret_);
    changed();
}

void THexEditor::Select(std::int64_t start, std::int64_t length) {
    start = std::clamp<std::int64_t>(start, 0, buffer_.Size());
    // The anchor sits at the selection's end, clamped to the data: Select(10, 5) on 12 bytes gives
    // caret 10 and anchor 12.
    anchor_ = std::clamp<std::int64_t>(start + length, start, buffer_.Size());
    caret_ = start;
    lowNibble_ = false;
    // The end is scrolled into view first and the start after, so the start stays visible when
    // both cannot fit.
    ensureVisible(anchor_ > caret_ ? anchor_ - 1 : caret_);
    ensureVisible(caret_);
    changed();
}

void THexEditor::SetSelection(std::int64_t anchor, std::int64_t caret) {
    anchor_ = std::clamp<std::int64_t>(anchor, 0, buffer_.Size());
    // extend keeps the anchor just set.
    moveCaret(caret, true);
}

std::string THexEditor::SelectedBytes() const { return buffer_.Read(SelStart(), SelLength()); }

void THexEditor::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    changed();
}

void THexEditor::SetInsertMode(bool on) {
    insertMode_ = on;
    changed();
}

// ---- editing -----------------------------------------------------------------------------------

void THexEditor::Undo() {
    if (!CanUndo()) return;
    // The buffer returns the offset the caret goes to; scroll bars are updated first because the
    // size may have changed, and moveCaret clamps the offset.
    const std::int64_t at = buffer_.Undo();
    updateScrollBars();
    moveCaret(at, false);
}

void THexEditor::Redo() {
    if (!CanRedo()) return;
    const std::int64_t at = buffer_.Redo();
    updateScrollBars();
    moveCaret(at, false);
}

void THexEditor::DeleteSelection() {
    if (readOnly_ || SelLength() == 0) return;
    const std::int64_t start = SelStart();
    buffer_.Erase(start, SelLength());
    updateScrollBars();
    moveCaret(start, false);
}

void THexEditor::ReplaceSelection(const std::string& bytes) {
    if (readOnly_) return;
    const std::int64_t start = SelStart();
    // With no selection this inserts at the caret.
    buffer_.Replace(start, SelLength(), bytes);
    updateScrollBars();
    moveCaret(start + static_cast<std::int64_t>(bytes.size()), false);
}

// The first digit writes the high nibble, either inserting a byte whose low nibble is 0 (insert
// mode or at the end) or overwriting the high nibble in place; the caret stays. The second digit
// sets the low nibble and moves on: typing 4 then 1 over 0xFF gives 0x4F, then 0x41.
void THexEditor::typeNibble(int digit) {
    if (SelLength() > 0) DeleteSelection();
    const std::int64_t at = caret_;
    if (!lowNibble_) {
        if (insertMode_ || at >= buffer_.Size()) {
            buffer_.Insert(at, std::string(1, static_cast<char>(digit << 4)));
        } else {
            const auto b = static_cast<std::uint8_t>(buffer_.Read(at, 1)[0]);
            buffer_.Overwrite(at, std::string(1, static_cast<char>((digit << 4) | (b & 0x0F))));
        }
        lowNibble_ = true;
        // Collapses the selection directly, since moveCaret would clear lowNibble_.
        anchor_ = caret_;
        updateScrollBars();
        ensureVisible(caret_);
        changed();
        return;
    }
    // Only reached with lowNibble_ set, after the first digit made sure a byte exists at the
    // caret.
    const auto b = static_cast<std::uint8_t>(buffer_.Read(at, 1)[0]);
    buffer_.Overwrite(at, std::string(1, static_cast<char>((b & 0xF0) | digit)));
    moveCaret(at + 1, false);
}

void THexEditor::typeByte(std::uint8_t byte) {
    if (SelLength() > 0) DeleteSelection();
    const std::int64_t at = caret_;
    // At the end there is no byte to overwrite, so the byte is inserted even in overwrite mode.
    if (insertMode_ || at >= buffer_.Size()) buffer_.Insert(at, std::string(1, static_cast<char>(byte)));
    else buffer_.Overwrite(at, std::string(1, static_cast<char>(byte)));
    updateScrollBars();
    moveCaret(at + 1, false);
}

std::int64_t THexEditor::Find(const std::string& bytes, std::int64_t from, bool backwards,
                              const std::array<std::uint8_t, 256>* fold) const {
    return buffer_.Find(bytes, from, backwards, fold);
}

// ---- options -----------------------------------------------------------------------------------

void THexEditor::SetBytesPerLine(int count) {
    // Out-of-range counts leave the layout as it was; the caret's row changes with the line
    // length, hence the scroll.
    if (count < 1 || count > 1024) return;
    bytesPerLine_ = count;
    updateScrollBars();
    ensureVisible(caret_);
    viewport()->update();
}

void THexEditor::SetBytesPerColumn(int count) {
    if (count < 1 || count > 1024) return;
    bytesPerColumn_ = count;
    updateScrollBars();
    viewport()->update();
}

void THexEditor::SetCaretStyle(int style) {
    if (style < 0 || style > 2) return;
    caretStyle_ = style;
    viewport()->update();
}

void THexEditor::SetColors(const THexEditorColors& colors) {
    colors_ = colors;
    viewport()->update();
}

void THexEditor::SetFont(const TFontRec& font) {
    font_ = font;
    // Cell width and line height follow the font, so the scroll ranges and visible rows change
    // with it.
    qfont_ = QFontOf(font_);
    updateScrollBars();
    viewport()->update();
}

void THexEditor::SetFontPointSize(int points) {
    TFontRec f = font_;
    f.Size = points;
    SetFont(f);
}

void THexEditor::SetTranslation(THexTranslation translation) {
    translation_ = translation;
    // The character column shows the bytes through the translation, so it must repaint.
    changed();
}

void THexEditor::SetOffsetVisible(bool visible) {
    offsetVisible_ = visible;
    updateScrollBars();
    viewport()->update();
}

// ---- input -------------------------------------------------------------------------------------

bool THexEditor::focusNextPrevChild(bool) { return false; }  // Tab switches columns

void THexEditor::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const std::int64_t line = bytesPerLine_;
    // One page is the whole visible rows' worth of bytes.
    const std::int64_t page = static_cast<std::int64_t>(visibleRows()) * line;
    switch (event->key()) {
    case Qt::Key_Left: moveCaret(caret_ - 1, shift); return;
    case Qt::Key_Right: moveCaret(caret_ + 1, shift); return;
    case Qt::Key_Up: moveCaret(caret_ - line, shift); return;
    case Qt::Key_Down: moveCaret(caret_ + line, shift); return;
    // The view moves by a page along with the caret; updateScrollBars inside moveCaret clamps a
    // top that went out of range.
    case Qt::Key_PageUp: topRow_ -= visibleRows(); moveCaret(caret_ - page, shift); return;
    case Qt::Key_PageDown: topRow_ += visibleRows(); moveCaret(std::min(caret_ + page, buffer_.Size()), shift); return;
    // Home goes to the row's first byte and End to its last, or to the end position when the data
    // stops sooner; with 16 per line and caret 37 that is 32 and 47. Ctrl goes to the data's start
    // or end.
    case Qt::Key_Home: moveCaret(ctrl ? 0 : caret_ - caret_ % line, shift); return;
    case Qt::Key_End: moveCaret(ctrl ? buffer_.Size() : std::min(caret_ - caret_ % line + line - 1, buffer_.Size()), shift); return;
    case Qt::Key_A:
        // The window's Select All is a text page command; in the byte view the key selects all bytes.
        if (ctrl) {
            // Anchor at the end and caret at 0 select all bytes with the caret at the start.
            SetSelection(buffer_.Size(), 0);
            return;
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Switching columns abandons a half-typed byte.
        charColumn_ = !charColumn_;
        lowNibble_ = false;
        changed();
        return;
    case Qt::Key_Insert:
        if (event->modifiers() == Qt::NoModifier) SetInsertMode(!insertMode_);
        return;
    case Qt::Key_Backspace:
        // Read-only breaks out to the typing check below, which passes the key on to the base
        // class.
        if (readOnly_) break;
        if (SelLength() == 0 && caret_ > 0) {
            buffer_.Erase(caret_ - 1, 1);
            updateScrollBars();
            moveCaret(caret_ - 1, false);
        } else {
            DeleteSelection();
        }
        return;
    case Qt::Key_Delete:
        if (readOnly_) break;
        if (SelLength() == 0 && caret_ < buffer_.Size()) {
            buffer_.Erase(caret_, 1);
            updateScrollBars();
            // The caret stays put; the following bytes move up under it.
            moveCaret(caret_, false);
        } else {
            DeleteSelection();
        }
        return;
    default: break;
    }
    const QString text = event->text();
    // Only printable text typed without Ctrl edits; anything else goes to the base class.
    if (!readOnly_ && !ctrl && !text.isEmpty() && text[0].isPrint()) {
        if (!charColumn_) {
            const int digit = hexDigit(text);
            if (digit >= 0) {
                typeNibble(digit);
                return;
            }
        } else if (auto bytes = THexCharTable::For(translation_).Encode(text.toStdString()); bytes && bytes->size() == 1) {
            typeByte(static_cast<std::uint8_t>((*bytes)[0]));
            return;
        }
        QApplication::beep();  // not a digit, or a character the translation has no byte for
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void THexEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    bool inChars = false;
    const std::int64_t at = ByteAt(event->position().toPoint(), &inChars);
    // ByteAt reports the column, so a click also picks the caret's column.
    if (at < 0) return;
    charColumn_ = inChars;
    moveCaret(at, event->modifiers() & Qt::ShiftModifier);
}

void THexEditor::mouseMoveEvent(QMouseEvent* event) {
    // Only drags with the left button pressed extend the selection.
    if (!(event->buttons() & Qt::LeftButton)) return;
    const std::int64_t at = ByteAt(event->position().toPoint());
    if (at < 0) return;
    // Dragging over a byte takes it in: forwards up to and including it.
    moveCaret(at >= anchor_ ? std::min(at + 1, buffer_.Size()) : at, true);
}

void THexEditor::wheelEvent(QWheelEvent* event) {
    // 40 angle units per row, so a standard 120-unit notch scrolls 3 rows; a positive delta
    // scrolls towards the start.
    const int steps = event->angleDelta().y() / 40;
    // Only the lower bound is kept here; updateScrollBars clamps the upper one.
    topRow_ = std::max<std::int64_t>(0, topRow_ - steps);
    updateScrollBars();
    viewport()->update();
}

}  // namespace penwick
