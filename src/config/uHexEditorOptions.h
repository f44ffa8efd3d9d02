/*
 * Declares the hex view option group: grid layout, caret style, a colour set and a font, with
 * accessors and the calls that copy them to and from an IHexEditorControl. The colours live in one
 * THexEditorColors. Each per-colour accessor reads or writes a single member of that struct, while
 * Colors and SetColors handle it whole. Unlike the editor and gutter groups, nothing here is
 * automatic, so ApplyTo can be const.
 */
#pragma once
// The hex editor options ("HexEditor\"): layout, colours and font of every hex view's grid.
#include "config/uCustomOptions.h"
#include "config/uHexEditorControl.h"

namespace penwick {

class THexEditorOptions : public TCustomOptions {
public:
    THexEditorOptions();

    void Save() override;
    void Load() override;
    // Sets all five properties on the grid as they stand.
    void ApplyTo(IHexEditorControl& hex) const;
    // Overwrites all five fields from the grid.
    void ReadFrom(const IHexEditorControl& hex);

    int BytesPerLine() const { return bytesPerLine_; }
    // No check is made here; Exchange accepts only 1 to 1024 when reading.
    void SetBytesPerLine(int count) { bytesPerLine_ = count; }
    int BytesPerColumn() const { return bytesPerColumn_; }
    void SetBytesPerColumn(int count) { bytesPerColumn_ = count; }
    // 0 full cell, 1 left line, 2 bottom line.
    int CaretStyle() const { return caretStyle_; }
    void SetCaretStyle(int style) { caretStyle_ = style; }
    const THexEditorColors& Colors() const { return colors_; }
    void SetColors(const THexEditorColors& colors) { colors_ = colors; }
    TColor PositionText() const { return colors_.PositionText; }
    void SetPositionText(TColor color) { colors_.PositionText = color; }
    TColor CursorFrame() const { return colors_.CursorFrame; }
    void SetCursorFrame(TColor color) { colors_.CursorFrame = color; }
    TColor Background() const { return colors_.Background; }
    void SetBackground(TColor color) { colors_.Background = color; }
    TColor Offset() const { return colors_.Offset; }
    void SetOffset(TColor color) { colors_.Offset = color; }
    TColor ChangedText() const { return colors_.ChangedText; }
    void SetChangedText(TColor color) { colors_.ChangedText = color; }
    TColor ChangedBackground() const { return colors_.ChangedBackground; }
    void SetChangedBackground(TColor color) { colors_.ChangedBackground = color; }
    TColor EvenColumn() const { return colors_.EvenColumn; }
    void SetEvenColumn(TColor color) { colors_.EvenColumn = color; }
    TColor PositionBackground() const { return colors_.PositionBackground; }
    void SetPositionBackground(TColor color) { colors_.PositionBackground = color; }
    TColor OddColumn() const { return colors_.OddColumn; }
    void SetOddColumn(TColor color) { colors_.OddColumn = color; }
    const TFontRec& Font() const { return font_; }
    void SetFont(const TFontRec& font) { font_ = font; }

protected:
    void Exchange(TExchange& io) override;

private:
    // Sixteen bytes per line in columns of two bytes.
    int bytesPerLine_ = 16;
    int bytesPerColumn_ = 2;
    int caretStyle_ = 0;
    THexEditorColors colors_;
    // Bold Courier New at size 10 in the window text colour.
    TFontRec font_{"Courier New", 10, {.Bold = true}, clWindowText, 1};
};

}  // namespace penwick
