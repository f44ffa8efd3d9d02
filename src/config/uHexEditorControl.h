#pragma once
// What the hex editor option group copies to a hex view's grid and back.
#include "base/uFontRec.h"

namespace penwick {

// The grid's colour set.
struct THexEditorColors {
    TColor PositionText = clWhite;
    TColor CursorFrame = clNavy;
    TColor Background = clWindow;
    TColor Offset = clBtnShadow;
    TColor ChangedText = clMaroon;
    TColor ChangedBackground = 0x00A8FFFF;
    TColor EvenColumn = 0x00FF6000;
    TColor PositionBackground = clMaroon;
    TColor OddColumn = 0x00FF9859;
    bool operator==(const THexEditorColors&) const = default;
};

class IHexEditorControl {
public:
    virtual ~IHexEditorControl() = default;
    virtual int BytesPerLine() const = 0;
    virtual void SetBytesPerLine(int count) = 0;
    virtual int BytesPerColumn() const = 0;
    virtual void SetBytesPerColumn(int count) = 0;
    // 0 full cell, 1 left line, 2 bottom line.
    virtual int CaretStyle() const = 0;
    virtual void SetCaretStyle(int style) = 0;
    virtual THexEditorColors Colors() const = 0;
    virtual void SetColors(const THexEditorColors& colors) = 0;
    virtual TFontRec Font() const = 0;
    virtual void SetFont(const TFontRec& font) = 0;
};

}  // namespace penwick
