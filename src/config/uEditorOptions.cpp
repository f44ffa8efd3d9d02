/*
 * Keeps the editor option group: a set of switches, colours, a font and sizes that are stored
 * under "Editor\" and copied to and from a text view's editor control. Exchange pairs every stored
 * key with its field. ApplyTo pushes the fields into an IEditorControl and ReadFrom pulls them
 * back. Both go through the same optionFlags table for the switches that live in the control's
 * option set, so those switches are written and read symmetrically. Any automatic active-line
 * colour is resolved to a concrete blend before the control sees it.
 */
#include "config/uEditorOptions.h"

#include <climits>

namespace penwick {

TEditorOptions::TEditorOptions() : TOptions("Editor\\") {}

// The table is a function-local static, built on the first call, so the returned span stays valid
// for the whole run. A switch added here is both applied and read back by the loops in ApplyTo and
// ReadFrom. A switch left out is handled by neither loop.
std::span<const TEditorOptions::TOptionFlag> TEditorOptions::optionFlags() {
    static const TOptionFlag flags[] = {
        {TEditorOption::SmartTabs, &TEditorOptions::smartTabs_},
        {TEditorOption::TabsToSpaces, &TEditorOptions::tabsToSpaces_},
        {TEditorOption::ShowSpecialChars, &TEditorOptions::showSpecialChars_},
        {TEditorOption::GroupUndo, &TEditorOptions::groupUndo_},
        {TEditorOption::KeepCaretX, &TEditorOptions::keepCaretX_},
        {TEditorOption::RightMouseMovesCursor, &TEditorOptions::rightMouseMovesCursor_},
        {TEditorOption::ShowScrollHint, &TEditorOptions::showScrollHint_},
        {TEditorOption::ScrollPastEol, &TEditorOptions::scrollPastEOL_},
        {TEditorOption::ScrollPastEof, &TEditorOptions::scrollPastEOF_},
        {TEditorOption::HalfPageScroll, &TEditorOptions::scrollHalfPage_},
        {TEditorOption::ScrollHintFollows, &TEditorOptions::scrollHintFollowsMouse_},
        {TEditorOption::DisableScrollArrows, &TEditorOptions::disableScrollArrows_},
        {TEditorOption::ScrollByOneLess, &TEditorOptions::scrollOneLess_},
        {TEditorOption::TrimTrailingSpaces, &TEditorOptions::trimTrailingSpaces_},
        {TEditorOption::AutoIndent, &TEditorOptions::autoIndent_},
        {TEditorOption::EnhanceHomeKey, &TEditorOptions::enhanceHomeKey_},
        {TEditorOption::SmartTabDelete, &TEditorOptions::smartTabDelete_},
        {TEditorOption::TabIndent, &TEditorOptions::tabIndent_},
    };
    return flags;
}

// The key strings are what is stored, so renaming one loses the value already saved under the old
// name. Every field of the class has exactly one key here.
void TEditorOptions::Exchange(TExchange& io) {
    io.Bool("CodeFolding", codeFolding_);
    io.Bool("FoldingEllipse", foldingEllipse_);
    io.Bool("WordWrap", wordWrap_);
    io.Bool("SmartTabs", smartTabs_);
    io.Bool("TabsToSpaces", tabsToSpaces_);
    io.Bool("HiglightBracket", higlightBracket_);
    io.Bool("ShowSpecialChars", showSpecialChars_);
    io.Bool("AutoBrackets", autoBrackets_);
    io.Bool("GroupUndo", groupUndo_);
    io.Font("Font", font_);
    io.Color("Background", background_);
    // Not the current value: a view that read the control's colour must still get the blend.
    io.Color("ActiveLine", activeLine_, clAutomatic);
    // Caret style is accepted only from 0 to 3, and tab stop only from 1 to 256.
    io.Integer("CaretStyle", caretStyle_, 0, 3);
    io.Integer("TabStop", tabStop_, 1, 256);
    io.Bool("AutoDown", autoDown_);
    io.Bool("KeepCaretX", keepCaretX_);
    io.Bool("RightMouseMovesCursor", rightMouseMovesCursor_);
    io.Bool("ShowScrollHint", showScrollHint_);
    io.Bool("ScrollPastEOL", scrollPastEOL_);
    io.Bool("ScrollPastEOF", scrollPastEOF_);
    io.Bool("ScrollHalfPage", scrollHalfPage_);
    io.Bool("ScrollHintFollowsMouse", scrollHintFollowsMouse_);
    io.Bool("DisableScrollArrows", disableScrollArrows_);
    io.Bool("ScrollOneLess", scrollOneLess_);
    io.Bool("TrimTrailingSpaces", trimTrailingSpaces_);
    io.Bool("AutoIndent", autoIndent_);
    io.Bool("EnhanceHomeKey", enhanceHomeKey_);
    io.Bool("SmartTabDelete", smartTabDelete_);
    io.Bool("TabIndent", tabIndent_);
    io.Color("SelectColor", selectColor_);
    io.Color("SelectBackground", selectBackground_);
    io.Color("RightEghteColor", rightEghteColor_);
    // The range is 0 to INT_MAX, so a stored negative column is not accepted.
    io.Integer("RightEghte", rightEghte_, 0, INT_MAX);
    io.Bool("ShowRuler", showRuler_);
    io.Bool("IndentGuides", indentGuides_);
}

void TEditorOptions::Save() { SaveValues(); }
void TEditorOptions::Load() { LoadValues(); }

void TEditorOptions::ResolveAutomaticColors(const TSystemColors& table) {
    // Only clAutomatic is replaced, so a second call does nothing. For example, background
    // clWindow with active line clAutomatic becomes BlendColors(clWindow, clBtnFace, 80, table).
    if (activeLine_ == clAutomatic) activeLine_ = BlendColors(background_, clBtnFace, 80, table);
}

void TEditorOptions::ApplyTo(IEditorControl& editor) {
    // This uses the default SystemColors() table and rewrites activeLine_ in this object, so a
    // later Save stores the blend, not clAutomatic.
    ResolveAutomaticColors();
    // These three options are on whatever the fields say. SetOptions below replaces the control's
    // whole set, so any option that is neither here nor switched on by the table ends up off.
    TEditorOptionSet options{TEditorOption::AltSetsColumnMode, TEditorOption::AutoSizeMaxScrollWidth,
                             TEditorOption::DragDropEditing};
    // this->*field reads the bool member that the table entry points at.
    for (const auto& [option, field] : optionFlags())
        if (this->*field) options.Include(option);
    editor.SetOptions(options);

    editor.SetCodeFolding(codeFolding_);
    editor.SetFoldingEllipse(foldingEllipse_);
    editor.SetIndentGuides(indentGuides_);
    // Neither folding colour is stored. The lines are always silver and the bar follows the editor
    // background.
    editor.SetFoldingLinesColor(clSilver);
    editor.SetFoldingBarColor(background_);
    editor.SetWordWrap(wordWrap_);
    editor.SetFont(font_);
    editor.SetColor(background_);
    // By now this holds a concrete colour, never clAutomatic, because of the resolve call at the
    // top.
    editor.SetActiveLineColor(activeLine_);
    editor.SetInsertCaret(caretStyle_);
    editor.SetTabWidth(tabStop_);
    editor.SetSelectedForeground(selectColor_);
    editor.SetSelectedBackground(selectBackground_);
    editor.SetRightEdgeColor(rightEghteColor_);
    editor.SetRightEdge(rightEghte_);
}

// Options with no control counterpart (bracket highlighting, auto brackets, auto down, ruler) are
// left as they were. The three fixed options are read but not kept.
void TEditorOptions::ReadFrom(const IEditorControl& editor) {
    const TEditorOptionSet options = editor.Options();
    // Each table switch becomes true or false by membership alone, so a switch absent from the
    // control's set is read as off.
    for (const auto& [option, field] : optionFlags()) this->*field = options.Has(option);

    codeFolding_ = editor.CodeFolding();
    foldingEllipse_ = editor.FoldingEllipse();
    indentGuides_ = editor.IndentGuides();
    wordWrap_ = editor.WordWrap();
    font_ = editor.Font();
    background_ = editor.Color();
    // This takes the control's concrete colour, so a clAutomatic setting does not come back from a
    // read.
    activeLine_ = editor.ActiveLineColor();
    caretStyle_ = editor.InsertCaret();
    tabStop_ = editor.TabWidth();
    selectColor_ = editor.SelectedForeground();
    selectBackground_ = editor.SelectedBackground();
    rightEghteColor_ = editor.RightEdgeColor();
    rightEghte_ = editor.RightEdge();
}

}  // namespace penwick
