#pragma once
// The editor and gutter option groups' view of a text page's QScintilla widget. Values the widget
// has no switch for (scroll hints, leading zeros, ...) are kept here, so what the groups apply they
// read back unchanged; colours are kept as given (system colours stay system colours) and resolved
// only for the widget.
#include <QFont>

#include "config/uEditorControl.h"

class QsciScintilla;

namespace penwick {

// The widget's margins: line numbers, then bookmarks, then folding.
inline constexpr int kMarginNumbers = 0;
inline constexpr int kMarginBookmarks = 1;
inline constexpr int kMarginFolding = 2;

QColor QColorOf(TColor color);
QFont QFontOf(const TFontRec& font);

class TQsciEditorControl : public IEditorControl {
public:
    explicit TQsciEditorControl(QsciScintilla* editor);

    TEditorOptionSet Options() const override { return options_; }
    void SetOptions(TEditorOptionSet options) override;
    bool CodeFolding() const override { return codeFolding_; }
    void SetCodeFolding(bool on) override;
    bool FoldingEllipse() const override { return foldingEllipse_; }
    void SetFoldingEllipse(bool on) override;
    bool IndentGuides() const override;
    void SetIndentGuides(bool on) override;
    void SetFoldingLinesColor(TColor color) override;
    void SetFoldingBarColor(TColor color) override;
    bool WordWrap() const override;
    void SetWordWrap(bool on) override;
    TFontRec Font() const override { return font_; }
    void SetFont(const TFontRec& font) override;
    TColor Color() const override { return color_; }
    void SetColor(TColor color) override;
    TColor ActiveLineColor() const override { return activeLine_; }
    void SetActiveLineColor(TColor color) override;
    int InsertCaret() const override { return caret_; }
    void SetInsertCaret(int style) override;
    int TabWidth() const override;
    void SetTabWidth(int width) override;
    TColor SelectedForeground() const override { return selFore_; }
    void SetSelectedForeground(TColor color) override;
    TColor SelectedBackground() const override { return selBack_; }
    void SetSelectedBackground(TColor color) override;
    TColor RightEdgeColor() const override { return edgeColor_; }
    void SetRightEdgeColor(TColor color) override;
    int RightEdge() const override { return edge_; }
    void SetRightEdge(int column) override;

    bool GutterVisible() const override { return gutterVisible_; }
    void SetGutterVisible(bool on) override;
    bool GutterZeroStart() const override { return zeroStart_; }
    void SetGutterZeroStart(bool on) override { zeroStart_ = on; }
    bool GutterLeadingZeros() const override { return leadingZeros_; }
    void SetGutterLeadingZeros(bool on) override { leadingZeros_ = on; }
    bool GutterShowLineNumbers() const override { return showNumbers_; }
    void SetGutterShowLineNumbers(bool on) override;
    bool WordWrapGlyphVisible() const override { return wrapGlyph_; }
    void SetWordWrapGlyphVisible(bool on) override;
    TFontRec GutterFont() const override { return gutterFont_; }
    void SetGutterFont(const TFontRec& font) override;
    TColor GutterColor() const override { return gutterColor_; }
    void SetGutterColor(TColor color) override;
    int GutterBorderStyle() const override { return borderStyle_; }
    void SetGutterBorderStyle(int style) override { borderStyle_ = style; }

    // Sizes the line-number margin for the line count (at least 4 digits) and the other margins
    // for what is shown; the ruler follows the total.
    void UpdateGutterWidth();
    // Pixels from the widget's left edge to the first text column (all margins and the text's own
    // left padding), before horizontal scrolling.
    int TextLeft() const;

private:
    void applyFontColors();

    QsciScintilla* ed_;
    TEditorOptionSet options_;
    bool codeFolding_ = false, foldingEllipse_ = false;
    TFontRec font_{"Courier New", 10, {}, clWindowText, 1};
    TColor color_ = clWindow, activeLine_ = clAutomatic;
    int caret_ = 0;
    TColor selFore_ = clHighlightText, selBack_ = clHighlight, edgeColor_ = clBtnFace;
    int edge_ = 80;
    bool gutterVisible_ = true, zeroStart_ = false, leadingZeros_ = false, showNumbers_ = true, wrapGlyph_ = false;
    TFontRec gutterFont_{"Tahoma", 7, {}, clBtnShadow, 1};
    TColor gutterColor_ = clBtnFace;
    int borderStyle_ = 0;
    int digits_ = 0;
};

}  // namespace penwick
