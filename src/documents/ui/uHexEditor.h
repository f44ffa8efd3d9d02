#pragma once
// The byte editor of a byte page: offsets, the bytes in hexadecimal and the same bytes as
// characters, over a TByteBuffer. Only the visible rows are read, so a file of any size shows its
// first screen at once.
//
// The caret sits on a byte, in the hexadecimal column (where a typed digit sets one nibble) or in
// the character column (where a typed character becomes a byte through the character
// translation). The selection runs from the anchor to the caret, the caret's byte excluded, as in
// text. A read-only editor changes no byte, whatever the key or command.
#include <QAbstractScrollArea>
#include <QFont>
#include <string>

#include "config/uHexEditorControl.h"
#include "documents/uByteBuffer.h"
#include "documents/uHexTranslation.h"

namespace penwick {

class THexEditor : public QAbstractScrollArea, public IHexEditorControl {
    Q_OBJECT
public:
    explicit THexEditor(QWidget* parent = nullptr);

    // Shows a file; raises EFileError and then shows nothing.
    void Open(const std::string& fileName);
    void SetBytes(const std::string& bytes);
    const TByteBuffer& Buffer() const { return buffer_; }
    // Writes through the buffer (see TByteBuffer::Save); the modified flag clears on success.
    TSaveWay Save(const std::string& fileName, const TSaveOptions& options, std::uint32_t* crc);

    std::int64_t Size() const { return buffer_.Size(); }
    std::int64_t Position() const { return caret_; }
    std::int64_t SelStart() const { return std::min(anchor_, caret_); }
    std::int64_t SelLength() const { return std::abs(caret_ - anchor_); }
    // Selects [start, start + length) and puts the caret at `start`, scrolled into view.
    void Select(std::int64_t start, std::int64_t length);
    // Selection from `anchor` to the caret at `caret`.
    void SetSelection(std::int64_t anchor, std::int64_t caret);
    std::string SelectedBytes() const;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool InsertMode() const { return insertMode_; }
    void SetInsertMode(bool on);
    bool Modified() const { return buffer_.Modified(); }
    bool CanUndo() const { return !readOnly_ && buffer_.CanUndo(); }
    void Undo();
    bool CanRedo() const { return !readOnly_ && buffer_.CanRedo(); }
    void Redo();
    // Edits of the selection; nothing when read-only. ReplaceSelection puts the caret after the
    // new bytes.
    void DeleteSelection();
    void ReplaceSelection(const std::string& bytes);

    THexTranslation Translation() const { return translation_; }
    void SetTranslation(THexTranslation translation);
    bool OffsetVisible() const { return offsetVisible_; }
    void SetOffsetVisible(bool visible);
    // The font size in points for this view only; the stored options keep theirs.
    int FontPointSize() const { return font_.Size; }
    void SetFontPointSize(int points);

    // The first match of `bytes` from `from` (backwards: the last match starting at or before
    // it), with `fold` when case is ignored; -1 when none. Raises EFileError as reading does.
    std::int64_t Find(const std::string& bytes, std::int64_t from, bool backwards,
                      const std::array<std::uint8_t, 256>* fold) const;

    // The row of the data shown first, and the scroll bar value that shows it: the bar's range is
    // an int, so very long data is mapped onto it through a scale.
    std::int64_t TopRow() const { return topRow_; }
    std::int64_t RowCount() const;
    // The byte under a point of the viewport, and whether it is in the character column; -1 when
    // the point is on no byte.
    std::int64_t ByteAt(const QPoint& point, bool* charColumn = nullptr) const;
    // The viewport rectangle of a byte's cell in the hexadecimal column (empty when not visible).
    QRect ByteRect(std::int64_t offset) const;

    // IHexEditorControl: the options' layout, colours and font. Counts outside 1..1024 leave the
    // current value.
    int BytesPerLine() const override { return bytesPerLine_; }
    void SetBytesPerLine(int count) override;
    int BytesPerColumn() const override { return bytesPerColumn_; }
    void SetBytesPerColumn(int count) override;
    int CaretStyle() const override { return caretStyle_; }
    void SetCaretStyle(int style) override;
    THexEditorColors Colors() const override { return colors_; }
    void SetColors(const THexEditorColors& colors) override;
    TFontRec Font() const override { return font_; }
    void SetFont(const TFontRec& font) override;

    // A read that failed (the file shrank under us): the text shown instead of the bytes.
    const QString& ReadError() const { return readError_; }

signals:
    // Caret, selection, data or modified flag changed.
    void stateChanged();
    // A read of the file failed; the message says why.
    void readFailed(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void moveCaret(std::int64_t to, bool extend);
    void typeNibble(int digit);
    void typeByte(std::uint8_t byte);
    void ensureVisible(std::int64_t offset);
    void updateScrollBars();
    void changed();
    int charWidth() const;
    int lineHeight() const;
    int visibleRows() const;
    int offsetDigits() const;
    // In character cells from the row's left edge.
    int hexStart() const;
    int hexCell(int index) const;
    int charStart() const;

    TByteBuffer buffer_;
    std::int64_t caret_ = 0;
    std::int64_t anchor_ = 0;
    bool lowNibble_ = false;   // the next digit sets the caret byte's low nibble
    bool charColumn_ = false;  // the caret is in the character column
    bool insertMode_ = false;
    bool readOnly_ = false;
    bool offsetVisible_ = true;
    bool syncingBar_ = false;
    std::int64_t topRow_ = 0;
    int bytesPerLine_ = 16;
    int bytesPerColumn_ = 2;
    int caretStyle_ = 0;
    THexEditorColors colors_;
    TFontRec font_{"Courier New", 10, {.Bold = true}, clWindowText, 1};
    QFont qfont_;
    THexTranslation translation_ = THexTranslation::Ansi;
    QString readError_;
};

}  // namespace penwick
