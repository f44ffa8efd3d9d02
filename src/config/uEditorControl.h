#pragma once
// What the editor and gutter option groups need of a text view's editor control: exactly the
// properties those groups copy to it and back. The text view implements this over its widget; the
// option groups stay free of any toolkit.
#include <cstdint>
#include <initializer_list>

#include "base/uFontRec.h"

namespace penwick {

// The editor control's switchable behaviours, as one set that the editor group rebuilds whole.
enum class TEditorOption : std::uint8_t {
    AltSetsColumnMode,       // always on
    AutoSizeMaxScrollWidth,  // always on
    DragDropEditing,         // always on
    AutoIndent,
    DisableScrollArrows,
    EnhanceHomeKey,
    GroupUndo,
    HalfPageScroll,
    KeepCaretX,
    RightMouseMovesCursor,
    ScrollByOneLess,
    ScrollHintFollows,
    ScrollPastEof,
    ScrollPastEol,
    ShowScrollHint,
    ShowSpecialChars,
    SmartTabDelete,
    SmartTabs,
    TabIndent,
    TabsToSpaces,
    TrimTrailingSpaces,
};

class TEditorOptionSet {
public:
    TEditorOptionSet() = default;
    TEditorOptionSet(std::initializer_list<TEditorOption> options) {
        for (auto o : options) Include(o);
    }
    bool Has(TEditorOption o) const { return (bits_ >> static_cast<unsigned>(o)) & 1u; }
    void Include(TEditorOption o) { bits_ |= 1u << static_cast<unsigned>(o); }
    void Exclude(TEditorOption o) { bits_ &= ~(1u << static_cast<unsigned>(o)); }
    void Set(TEditorOption o, bool on) { on ? Include(o) : Exclude(o); }
    std::uint32_t Bits() const { return bits_; }
    bool operator==(const TEditorOptionSet&) const = default;

private:
    std::uint32_t bits_ = 0;
};

class IEditorControl {
public:
    virtual ~IEditorControl() = default;

    // --- editor ---------------------------------------------------------------------------------
    virtual TEditorOptionSet Options() const = 0;
    virtual void SetOptions(TEditorOptionSet options) = 0;
    virtual bool CodeFolding() const = 0;
    virtual void SetCodeFolding(bool on) = 0;
    // Collapsed regions marked with an ellipsis rather than a square.
    virtual bool FoldingEllipse() const = 0;
    virtual void SetFoldingEllipse(bool on) = 0;
    virtual bool IndentGuides() const = 0;
    virtual void SetIndentGuides(bool on) = 0;
    virtual void SetFoldingLinesColor(TColor color) = 0;
    virtual void SetFoldingBarColor(TColor color) = 0;
    virtual bool WordWrap() const = 0;
    virtual void SetWordWrap(bool on) = 0;
    virtual TFontRec Font() const = 0;
    virtual void SetFont(const TFontRec& font) = 0;
    virtual TColor Color() const = 0;  // the text background
    virtual void SetColor(TColor color) = 0;
    virtual TColor ActiveLineColor() const = 0;
    virtual void SetActiveLineColor(TColor color) = 0;
    // Insert caret: 0 vertical line, 1 horizontal line, 2 half block, 3 block.
    virtual int InsertCaret() const = 0;
    virtual void SetInsertCaret(int style) = 0;
    virtual int TabWidth() const = 0;
    virtual void SetTabWidth(int width) = 0;
    virtual TColor SelectedForeground() const = 0;
    virtual void SetSelectedForeground(TColor color) = 0;
    virtual TColor SelectedBackground() const = 0;
    virtual void SetSelectedBackground(TColor color) = 0;
    virtual TColor RightEdgeColor() const = 0;
    virtual void SetRightEdgeColor(TColor color) = 0;
    virtual int RightEdge() const = 0;
    virtual void SetRightEdge(int column) = 0;

    // --- gutter ---------------------------------------------------------------------------------
    virtual bool GutterVisible() const = 0;
    virtual void SetGutterVisible(bool on) = 0;
    virtual bool GutterZeroStart() const = 0;
    virtual void SetGutterZeroStart(bool on) = 0;
    virtual bool GutterLeadingZeros() const = 0;
    virtual void SetGutterLeadingZeros(bool on) = 0;
    virtual bool GutterShowLineNumbers() const = 0;
    virtual void SetGutterShowLineNumbers(bool on) = 0;
    virtual bool WordWrapGlyphVisible() const = 0;
    virtual void SetWordWrapGlyphVisible(bool on) = 0;
    virtual TFontRec GutterFont() const = 0;
    virtual void SetGutterFont(const TFontRec& font) = 0;
    virtual TColor GutterColor() const = 0;
    virtual void SetGutterColor(TColor color) = 0;
    // 0 none, 1 middle, 2 right.
    virtual int GutterBorderStyle() const = 0;
    virtual void SetGutterBorderStyle(int style) = 0;
};

}  // namespace penwick
