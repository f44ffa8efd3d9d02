/*
 * Keeps the hex view options under "HexEditor\": grid layout, caret style, nine colours and a
 * font. Exchange reads and writes them with range checks on the three ints. ApplyTo sets a grid
 * from the fields and ReadFrom copies a grid's state back, both without any conversion.
 */
#include "config/uHexEditorOptions.h"

namespace penwick {

THexEditorOptions::THexEditorOptions() : TCustomOptions("HexEditor\\") {}

void THexEditorOptions::Exchange(TExchange& io) {
    // A grid needs at least one byte per line and per column; anything else stays as it was.
    io.Integer("BytesPerLine", bytesPerLine_, 1, 1024);
    io.Integer("BytesPerColumn", bytesPerColumn_, 1, 1024);
    // The caret style is accepted only from 0 to 2.
    io.Integer("CaretStyle", caretStyle_, 0, 2);
    io.Color("PositionText", colors_.PositionText);
    io.Color("CursorFrame", colors_.CursorFrame);
    io.Color("Background", colors_.Background);
    io.Color("Offset", colors_.Offset);
    io.Color("ChangedText", colors_.ChangedText);
    io.Color("ChangedBackground", colors_.ChangedBackground);
    io.Color("EvenColumn", colors_.EvenColumn);
    io.Color("PositionBackground", colors_.PositionBackground);
    io.Color("OddColumn", colors_.OddColumn);
    io.Font("Font", font_);
}

void THexEditorOptions::Save() { SaveValues(); }
void THexEditorOptions::Load() { LoadValues(); }

void THexEditorOptions::ApplyTo(IHexEditorControl& hex) const {
    hex.SetBytesPerLine(bytesPerLine_);
    hex.SetBytesPerColumn(bytesPerColumn_);
    hex.SetCaretStyle(caretStyle_);
    // The nine colours go across as one struct, in one call.
    hex.SetColors(colors_);
    hex.SetFont(font_);
}

void THexEditorOptions::ReadFrom(const IHexEditorControl& hex) {
    bytesPerLine_ = hex.BytesPerLine();
    bytesPerColumn_ = hex.BytesPerColumn();
    caretStyle_ = hex.CaretStyle();
    // The whole colour set is replaced at once, not colour by colour.
    colors_ = hex.Colors();
    font_ = hex.Font();
}

}  // namespace penwick
