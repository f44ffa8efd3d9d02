/*
 * Implements the editor-control and highlighter-list interfaces over plain members, for tests that
 * set options through those interfaces and then read back what was written. FakeEditor keeps its
 * state in public fields, so a test can preset a value, run the code and compare the field. The
 * highlighter side is a tree: FakeHighlighterList owns FakeSchemes, and each FakeScheme owns its
 * FakeAttributes and nested FakeSchemes, all through unique_ptr. Tests build the tree with Add,
 * AddSubScheme and AddAttribute before handing it over as an IHighlighterList.
 */
#pragma once
// Stand-ins for the views and the highlighter list that the option groups talk to.
#include <memory>
#include <string>
#include <vector>

#include "config/uEditorControl.h"
#include "config/uHighlighterList.h"

namespace penwick::test {

// An editor control that just keeps what it is given.
class FakeEditor : public IEditorControl {
public:
    // Each getter returns its field exactly as stored and no setter clamps or checks, so
    // SetTabWidth(0) leaves tabWidth at 0.
    TEditorOptionSet options;
    bool codeFolding = false, foldingEllipse = false, indentGuides = false, wordWrap = false;
    TColor foldingLines = clNone, foldingBar = clNone;
    TFontRec font;
    TColor color = clWindow, activeLine = clNone;
    // These initialisers are what the getters report before any setter runs, e.g. TabWidth() is 8
    // and RightEdge() is 80 on a fresh object.
    int caret = 0, tabWidth = 8;
    TColor selFg = clHighlightText, selBg = clHighlight, rightEdgeColor = clBtnFace;
    int rightEdge = 80;
    bool gutterVisible = true, zeroStart = false, leadingZeros = false, lineNumbers = true, glyph = false;
    TFontRec gutterFont{"Tahoma", 7, {}, clBtnShadow, 1};
    TColor gutterColor = clWindow;
    int borderStyle = 0;

    // The options are stored and returned as one set, so SetOptions replaces every flag at once
    // rather than adding to them.
    TEditorOptionSet Options() const override { return options; }
    void SetOptions(TEditorOptionSet o) override { options = o; }
    bool CodeFolding() const override { return codeFolding; }
    void SetCodeFolding(bool on) override { codeFolding = on; }
    bool FoldingEllipse() const override { return foldingEllipse; }
    void SetFoldingEllipse(bool on) override { foldingEllipse = on; }
    bool IndentGuides() const override { return indentGuides; }
    void SetIndentGuides(bool on) override { indentGuides = on; }
    void SetFoldingLinesColor(TColor c) override { foldingLines = c; }
    void SetFoldingBarColor(TColor c) override { foldingBar = c; }
    bool WordWrap() const override { return wordWrap; }
    void SetWordWrap(bool on) override { wordWrap = on; }
    TFontRec Font() const override { return font; }
    void SetFont(const TFontRec& f) override { font = f; }
    TColor Color() const override { return color; }
    void SetColor(TColor c) override { color = c; }
    TColor ActiveLineColor() const override { return activeLine; }
    void SetActiveLineColor(TColor c) override { activeLine = c; }
    int InsertCaret() const override { return caret; }
    void SetInsertCaret(int s) override { caret = s; }
    int TabWidth() const override { return tabWidth; }
    void SetTabWidth(int w) override { tabWidth = w; }
    TColor SelectedForeground() const override { return selFg; }
    void SetSelectedForeground(TColor c) override { selFg = c; }
    TColor SelectedBackground() const override { return selBg; }
    void SetSelectedBackground(TColor c) override { selBg = c; }
    TColor RightEdgeColor() const override { return rightEdgeColor; }
    void SetRightEdgeColor(TColor c) override { rightEdgeColor = c; }
    int RightEdge() const override { return rightEdge; }
    void SetRightEdge(int c) override { rightEdge = c; }
    bool GutterVisible() const override { return gutterVisible; }
    void SetGutterVisible(bool on) override { gutterVisible = on; }
    bool GutterZeroStart() const override { return zeroStart; }
    void SetGutterZeroStart(bool on) override { zeroStart = on; }
    bool GutterLeadingZeros() const override { return leadingZeros; }
    void SetGutterLeadingZeros(bool on) override { leadingZeros = on; }
    bool GutterShowLineNumbers() const override { return lineNumbers; }
    void SetGutterShowLineNumbers(bool on) override { lineNumbers = on; }
    bool WordWrapGlyphVisible() const override { return glyph; }
    void SetWordWrapGlyphVisible(bool on) override { glyph = on; }
    TFontRec GutterFont() const override { return gutterFont; }
    void SetGutterFont(const TFontRec& f) override { gutterFont = f; }
    TColor GutterColor() const override { return gutterColor; }
    void SetGutterColor(TColor c) override { gutterColor = c; }
    int GutterBorderStyle() const override { return borderStyle; }
    void SetGutterBorderStyle(int s) override { borderStyle = s; }
};

// Keeps one attribute's name, colours and style bits; only the name has no setter, so it stays as
// constructed.
class FakeAttribute : public IHighlighterAttribute {
public:
    FakeAttribute(std::string name, TColor bg, TColor fg, int style)
        : name_(std::move(name)), bg_(bg), fg_(fg), style_(style) {}
    std::string Name() const override { return name_; }
    TColor Background() const override { return bg_; }
    void SetBackground(TColor c) override { bg_ = c; }
    TColor Foreground() const override { return fg_; }
    void SetForeground(TColor c) override { fg_ = c; }
    // The style bits are kept as the raw int passed in; no bit is given a meaning here.
    int StyleBits() const override { return style_; }
    void SetStyleBits(int bits) override { style_ = bits; }

private:
    std::string name_;
    TColor bg_, fg_;
    int style_;
};

// Composite exactly when it holds at least one sub-scheme. Its name is fixed, while its filter can
// be changed through SetFilter.
class FakeScheme : public IHighlighterScheme {
public:
    FakeScheme(std::string name, std::string filter) : name_(std::move(name)), filter_(std::move(filter)) {}
    // The returned reference stays valid after later additions: growing the vector moves the
    // unique_ptrs, not the attributes they own.
    FakeAttribute& AddAttribute(const std::string& name, TColor bg = clNone, TColor fg = clNone, int style = 0) {
        attrs_.push_back(std::make_unique<FakeAttribute>(name, bg, fg, style));
        return *attrs_.back();
    }
    // Returns the new sub-scheme itself, so a test can give it attributes or sub-schemes of its
    // own, nesting as deep as needed.
    FakeScheme& AddSubScheme(const std::string& name, const std::string& filter) {
        subs_.push_back(std::make_unique<FakeScheme>(name, filter));
        return *subs_.back();
    }
    // i must lie in [0, AttributeCount()), since it indexes the vector directly; the same holds
    // for Attribute, SubScheme, At and Scheme.
    FakeAttribute& Attr(int i) { return *attrs_[i]; }

    std::string Name() const override { return name_; }
    bool IsComposite() const override { return !subs_.empty(); }
    int SubSchemeCount() const override { return static_cast<int>(subs_.size()); }
    IHighlighterScheme* SubScheme(int i) override { return subs_[i].get(); }
    std::string Filter() const override { return filter_; }
    void SetFilter(const std::string& f) override { filter_ = f; }
    int AttributeCount() const override { return static_cast<int>(attrs_.size()); }
    IHighlighterAttribute* Attribute(int i) override { return attrs_[i].get(); }

private:
    std::string name_, filter_;
    std::vector<std::unique_ptr<FakeAttribute>> attrs_;
    std::vector<std::unique_ptr<FakeScheme>> subs_;
};

// Owns the top-level schemes in the order they were added. At returns the concrete FakeScheme for
// setting up a test, and Scheme returns the same object through the interface.
class FakeHighlighterList : public IHighlighterList {
public:
    FakeScheme& Add(const std::string& name, const std::string& filter) {
        schemes_.push_back(std::make_unique<FakeScheme>(name, filter));
        return *schemes_.back();
    }
    FakeScheme& At(int i) { return *schemes_[i]; }
    int Count() const override { return static_cast<int>(schemes_.size()); }
    IHighlighterScheme* Scheme(int i) override { return schemes_[i].get(); }

private:
    std::vector<std::unique_ptr<FakeScheme>> schemes_;
};

}  // namespace penwick::test
