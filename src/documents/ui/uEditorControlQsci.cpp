/*
 * Turns the editor and gutter options into settings of a QScintilla widget, through QScintilla
 * calls or raw Scintilla messages. Each setter keeps its value in a field before pushing it to the
 * widget, so later steps can apply it again. Font and colours go on together in applyFontColors,
 * which resets the styles and so must put the gutter's font and colour back afterwards. The
 * gutter's width follows the line count and is cached in digits_: a setter that changes the gutter
 * sets digits_ to 0 so the next UpdateGutterWidth rebuilds the margins.
 */
#include "documents/ui/uEditorControlQsci.h"
#include "documents/ui/uFoldApplier.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "config/uSystemColors.h"
#include "documents/ui/dmHL.h"

namespace penwick {

using Sci = QsciScintillaBase;

// Red is taken from the low byte, green from the next and blue from the third: 0x0000FF gives
// (255, 0, 0).
QColor QColorOf(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// A size below 1 becomes 1; the TypeWriter hint asks for a fixed-pitch fallback when the named
// font is not found.
QFont QFontOf(const TFontRec& font) {
    QFont f(QString::fromStdString(font.Name));
    f.setPointSize(std::max(1, font.Size));
    f.setBold(font.Style.Bold);
    f.setItalic(font.Style.Italic);
    f.setUnderline(font.Style.Underline);
    f.setStrikeOut(font.Style.StrikeOut);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

TQsciEditorControl::TQsciEditorControl(QsciScintilla* editor) : ed_(editor) {}

void TQsciEditorControl::SetOptions(TEditorOptionSet options) {
    options_ = options;
    const bool special = options.Has(TEditorOption::ShowSpecialChars);
    ed_->setWhitespaceVisibility(special ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    ed_->setEolVisibility(special);
    ed_->setIndentationsUseTabs(!options.Has(TEditorOption::TabsToSpaces));
    ed_->setAutoIndent(options.Has(TEditorOption::AutoIndent));
    ed_->setBackspaceUnindents(options.Has(TEditorOption::SmartTabDelete));
    ed_->setTabIndents(options.Has(TEditorOption::TabIndent));
    // Past the end of a line the caret may go on into empty space, as in a column editor.
    const bool pastEol = options.Has(TEditorOption::ScrollPastEol);
    // Rectangular selections may reach into virtual space in both cases; the option only adds the
    // caret's access to it.
    ed_->SendScintilla(Sci::SCI_SETVIRTUALSPACEOPTIONS,
                       pastEol ? (Sci::SCVS_USERACCESSIBLE | Sci::SCVS_RECTANGULARSELECTION) : Sci::SCVS_RECTANGULARSELECTION);
    // A value of 1 stops scrolling at the last line, so scrolling past the end sends 0.
    ed_->SendScintilla(Sci::SCI_SETENDATLASTLINE, options.Has(TEditorOption::ScrollPastEof) ? 0 : 1);
    ed_->SendScintilla(Sci::SCI_SETSCROLLWIDTHTRACKING, options.Has(TEditorOption::AutoSizeMaxScrollWidth) ? 1 : 0);
    // Home goes to the first non-blank character first when enhanced.
    const int home = options.Has(TEditorOption::EnhanceHomeKey) ? Sci::SCI_VCHOMEWRAP : Sci::SCI_HOMEWRAP;
    // The Home key is bound again on every call, so turning the option off restores the plain Home
    // command.
    ed_->SendScintilla(Sci::SCI_ASSIGNCMDKEY, static_cast<unsigned long>(Sci::SCK_HOME), static_cast<long>(home));
}

void TQsciEditorControl::SetCodeFolding(bool on) {
    codeFolding_ = on;
    // The fold margin is set here and again by UpdateGutterWidth, which hides it while the gutter
    // is hidden.
    ed_->setFolding(on ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle, kMarginFolding);
    // A large text's levels are scanned only once the margin shows them.
    if (on) TFoldApplier::Instance().MarginShown(ed_);
}

void TQsciEditorControl::SetFoldingEllipse(bool on) {
    foldingEllipse_ = on;
    // A collapsed header shows "..." after its text rather than only the box in the margin.
    ed_->SendScintilla(Sci::SCI_FOLDDISPLAYTEXTSETSTYLE, on ? Sci::SC_FOLDDISPLAYTEXT_BOXED : Sci::SC_FOLDDISPLAYTEXT_HIDDEN);
}

bool TQsciEditorControl::IndentGuides() const { return ed_->indentationGuides(); }
void TQsciEditorControl::SetIndentGuides(bool on) { ed_->setIndentationGuides(on); }

void TQsciEditorControl::SetFoldingLinesColor(TColor color) {
    const QColor c = QColorOf(color);
    // The fold markers' numbers run from FOLDEREND to FOLDEROPEN: each gets white symbols on the
    // chosen colour.
    for (int m = Sci::SC_MARKNUM_FOLDEREND; m <= Sci::SC_MARKNUM_FOLDEROPEN; ++m) ed_->setMarkerForegroundColor(Qt::white, m);
    for (int m = Sci::SC_MARKNUM_FOLDEREND; m <= Sci::SC_MARKNUM_FOLDEROPEN; ++m) ed_->setMarkerBackgroundColor(c, m);
}

void TQsciEditorControl::SetFoldingBarColor(TColor color) {
    const QColor c = QColorOf(color);
    ed_->setFoldMarginColors(c, c);
}

bool TQsciEditorControl::WordWrap() const { return ed_->wrapMode() != QsciScintilla::WrapNone; }

void TQsciEditorControl::SetWordWrap(bool on) {
    // With no change nothing is touched, so the scroll position is left alone.
    if (on == WordWrap()) return;
    // The first visible line of the text stays first; no horizontal scroll bar while wrapping.
    const int docLine = static_cast<int>(
        ed_->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, ed_->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE)));
    ed_->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    ed_->SendScintilla(Sci::SCI_SETHSCROLLBAR, on ? 0 : 1);
    // The same document line maps to a different visible line once wrapping changes, so it is
    // converted back under the new mode.
    ed_->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, ed_->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, docLine));
}

void TQsciEditorControl::applyFontColors() {
    const QFont f = QFontOf(font_);
    const QColor fore = QColorOf(font_.Color), back = QColorOf(color_);
    ed_->setFont(f);
    ed_->setColor(fore);
    ed_->setPaper(back);
    // A QScintilla lexer object, a Scintilla lexer id up to SCLEX_NULL (no language), or otherwise
    // a language set directly on the widget, whose styles are left as they are.
    if (ed_->lexer()) {
        // The language keeps its own colours and font styles per token; the font and the plain
        // colours are ours.
        TdmHighlighters::Instance().SetEditorLook(ed_, f, fore, back);
    } else if (ed_->SendScintilla(Sci::SCI_GETLEXER) <= Sci::SCLEX_NULL) {
        // Without a language every style is the default one; a language's own styles stay.
        ed_->SendScintilla(Sci::SCI_STYLESETFORE, Sci::STYLE_DEFAULT, fore);
        ed_->SendScintilla(Sci::SCI_STYLESETBACK, Sci::STYLE_DEFAULT, back);
        // Copies the default style into every other style, which also resets the line-number
        // style.
        ed_->SendScintilla(Sci::SCI_STYLECLEARALL);
    }
    ed_->setCaretForegroundColor(fore);
    // The line-number style was reset with the others: the gutter's look goes back on top.
    SetGutterFont(gutterFont_);
    SetGutterColor(gutterColor_);
}

void TQsciEditorControl::SetFont(const TFontRec& font) {
    font_ = font;
    applyFontColors();
    // Clearing the cached digit count makes UpdateGutterWidth rebuild the margins even when the
    // line count is unchanged: the new font changes the width of the digits.
    digits_ = 0;
    UpdateGutterWidth();
}

void TQsciEditorControl::SetColor(TColor color) {
    color_ = color;
    applyFontColors();
}

void TQsciEditorControl::SetActiveLineColor(TColor color) {
    activeLine_ = color;
    // clNone and clAutomatic both hide the caret line; the colour is still stored in the field.
    const bool show = color != clNone && color != clAutomatic;
    ed_->setCaretLineVisible(show);
    if (show) ed_->setCaretLineBackgroundColor(QColorOf(color));
}

void TQsciEditorControl::SetInsertCaret(int style) {
    // An out-of-range style is clamped: 7 becomes 3, the block, drawn with width 1.
    caret_ = std::clamp(style, 0, 3);
    // Vertical line, thin bar, thick bar, block: the widget draws lines and blocks only.
    static const int widths[] = {1, 2, 3, 1};
    ed_->SendScintilla(Sci::SCI_SETCARETSTYLE, caret_ == 3 ? Sci::CARETSTYLE_BLOCK : Sci::CARETSTYLE_LINE);
    ed_->SendScintilla(Sci::SCI_SETCARETWIDTH, widths[caret_]);
}

int TQsciEditorControl::TabWidth() const { return ed_->tabWidth(); }
// A width of 0 or less becomes 1.
void TQsciEditorControl::SetTabWidth(int width) { ed_->setTabWidth(std::max(1, width)); }

void TQsciEditorControl::SetSelectedForeground(TColor color) {
    selFore_ = color;
    // clNone restores the widget's default selection colour rather than painting a colour.
    if (color == clNone) ed_->resetSelectionForegroundColor();
    else ed_->setSelectionForegroundColor(QColorOf(color));
}

void TQsciEditorControl::SetSelectedBackground(TColor color) {
    selBack_ = color;
    if (color == clNone) ed_->resetSelectionBackgroundColor();
    else ed_->setSelectionBackgroundColor(QColorOf(color));
}

void TQsciEditorControl::SetRightEdgeColor(TColor color) {
    edgeColor_ = color;
    ed_->setEdgeColor(QColorOf(color));
}

void TQsciEditorControl::SetRightEdge(int column) {
    edge_ = column;
    // A column of 0 or less turns the edge off, and the column passed to the widget never goes
    // below 0.
    ed_->setEdgeMode(column > 0 ? QsciScintilla::EdgeLine : QsciScintilla::EdgeNone);
    ed_->setEdgeColumn(std::max(0, column));
}

void TQsciEditorControl::SetGutterVisible(bool on) {
    gutterVisible_ = on;
    digits_ = 0;
    UpdateGutterWidth();
}

void TQsciEditorControl::SetGutterShowLineNumbers(bool on) {
    showNumbers_ = on;
    digits_ = 0;
    UpdateGutterWidth();
}

void TQsciEditorControl::SetWordWrapGlyphVisible(bool on) {
    wrapGlyph_ = on;
    ed_->setWrapVisualFlags(on ? QsciScintilla::WrapFlagByBorder : QsciScintilla::WrapFlagNone);
}

void TQsciEditorControl::SetGutterFont(const TFontRec& font) {
    gutterFont_ = font;
    const QFont f = QFontOf(font);
    ed_->setMarginsFont(f);
    ed_->setMarginsForegroundColor(QColorOf(font.Color));
    digits_ = 0;
    UpdateGutterWidth();
}

void TQsciEditorControl::SetGutterColor(TColor color) {
    gutterColor_ = color;
    // With clAutomatic the margins keep whatever background they have; only the field changes.
    if (color == clAutomatic) return;
    ed_->setMarginsBackgroundColor(QColorOf(color));
    // The bookmark margin is a symbol margin: it takes the same colour through its own setting.
    ed_->setMarginBackgroundColor(kMarginBookmarks, QColorOf(color));
}

void TQsciEditorControl::UpdateGutterWidth() {
    const int lines = static_cast<int>(ed_->SendScintilla(Sci::SCI_GETLINECOUNT));
    int digits = 1;
    // One digit per power of ten: 12345 lines give 5 digits, and any count below 1000 gives the
    // minimum of 4. The margin is measured on digits + 1 nines, "99999" for 4 digits, leaving a
    // digit's room to spare.
    for (int n = lines; n >= 10; n /= 10) ++digits;
    digits = std::max(digits, 4);
    // When the digit count is unchanged, the margins are not set again.
    if (digits == digits_) return;
    digits_ = digits;
    const bool numbers = gutterVisible_ && showNumbers_;
    ed_->setMarginLineNumbers(kMarginNumbers, numbers);
    ed_->setMarginWidth(kMarginNumbers, numbers ? QString(digits + 1, '9') : QString());
    ed_->setMarginWidth(kMarginBookmarks, gutterVisible_ ? 16 : 0);
    // Hiding the gutter also removes the fold margin; showing it brings that margin back only
    // while code folding is on.
    if (!gutterVisible_) ed_->setFolding(QsciScintilla::NoFoldStyle, kMarginFolding);
    else if (codeFolding_) ed_->setFolding(QsciScintilla::BoxedTreeFoldStyle, kMarginFolding);
}

int TQsciEditorControl::TextLeft() const {
    int left = 0;
    // Margins 0 to 4 are summed, plus the gap before the text, giving the x position where the
    // text starts.
    for (int m = 0; m < 5; ++m) left += static_cast<int>(ed_->SendScintilla(Sci::SCI_GETMARGINWIDTHN, m));
    return left + static_cast<int>(ed_->SendScintilla(Sci::SCI_GETMARGINLEFT));
}

}  // namespace penwick
