/*
 * Declares the editor option group: one field per stored setting, plain accessors, and the calls
 * that copy the fields to and from an editor control. Loading and Exchange fill the fields.
 * ApplyTo then hands them to a control, resolving the automatic active-line colour on the way, and
 * ReadFrom copies the control's state back. Most bools are switches of the control's option set
 * and travel through the private optionFlags table. A few bools are used only by the text view and
 * never reach the control.
 */
#pragma once
// The editor options ("Editor\"): shared by every text view's editor control.
#include <span>
#include <utility>

#include "config/uOptions.h"
#include "config/uSystemColors.h"

namespace penwick {

class TEditorOptions : public TOptions {
public:
    TEditorOptions();

    void Save() override;
    void Load() override;
    // Rebuilds the control's option set whole: the three behaviours every view has, plus each
    // switched-on flag. Resolves an automatic active-line colour first.
    void ApplyTo(IEditorControl& editor) override;
    // This overwrites every field that the control can report, including the colours, which come
    // back concrete.
    void ReadFrom(const IEditorControl& editor) override;

    // An automatic active-line colour becomes the background blended 80 % with button face.
    // The text view calls this once it has read the stored values; the blend is then kept and
    // saved like any other colour.
    void ResolveAutomaticColors(const TSystemColors& table = SystemColors());

    // Code folding is applied through its own setter on the control, not through the option set.
    bool CodeFolding() const { return codeFolding_; }
    void SetCodeFolding(bool on) { codeFolding_ = on; }
    bool FoldingEllipse() const { return foldingEllipse_; }
    void SetFoldingEllipse(bool on) { foldingEllipse_ = on; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on) { wordWrap_ = on; }
    // This switch travels in the control's option set via optionFlags, as do the other switches
    // listed there.
    bool SmartTabs() const { return smartTabs_; }
    void SetSmartTabs(bool on) { smartTabs_ = on; }
    bool TabsToSpaces() const { return tabsToSpaces_; }
    void SetTabsToSpaces(bool on) { tabsToSpaces_ = on; }
    // Used by the text view itself, never applied to the control.
    bool HiglightBracket() const { return higlightBracket_; }
    void SetHiglightBracket(bool on) { higlightBracket_ = on; }
    bool ShowSpecialChars() const { return showSpecialChars_; }
    void SetShowSpecialChars(bool on) { showSpecialChars_ = on; }
    bool AutoBrackets() const { return autoBrackets_; }  // text view only
    void SetAutoBrackets(bool on) { autoBrackets_ = on; }
    bool GroupUndo() const { return groupUndo_; }
    void SetGroupUndo(bool on) { groupUndo_ = on; }
    const TFontRec& Font() const { return font_; }
    void SetFont(const TFontRec& font) { font_ = font; }
    TColor Background() const { return background_; }
    // A new background does not redo an active-line colour that was already resolved; only
    // clAutomatic gets blended.
    void SetBackground(TColor color) { background_ = color; }
    // clAutomatic until resolved.
    TColor ActiveLine() const { return activeLine_; }
    // Setting clAutomatic here makes the next ApplyTo or ResolveAutomaticColors blend again from
    // the current background.
    void SetActiveLine(TColor color) { activeLine_ = color; }
    int CaretStyle() const { return caretStyle_; }
    // Any int is taken here; only Exchange limits the value to 0 to 3 when reading.
    void SetCaretStyle(int style) { caretStyle_ = style; }
    int TabStop() const { return tabStop_; }
    // No check is made here. Exchange accepts only 1 to 256, and ApplyTo passes the value straight
    // to SetTabWidth.
    void SetTabStop(int width) { tabStop_ = width; }
    bool AutoDown() const { return autoDown_; }  // text view only
    void SetAutoDown(bool on) { autoDown_ = on; }
    bool KeepCaretX() const { return keepCaretX_; }
    void SetKeepCaretX(bool on) { keepCaretX_ = on; }
    bool RightMouseMovesCursor() const { return rightMouseMovesCursor_; }
    void SetRightMouseMovesCursor(bool on) { rightMouseMovesCursor_ = on; }
    bool ShowScrollHint() const { return showScrollHint_; }
    void SetShowScrollHint(bool on) { showScrollHint_ = on; }
    bool ScrollPastEOL() const { return scrollPastEOL_; }
    void SetScrollPastEOL(bool on) { scrollPastEOL_ = on; }
    bool ScrollPastEOF() const { return scrollPastEOF_; }
    void SetScrollPastEOF(bool on) { scrollPastEOF_ = on; }
    bool ScrollHalfPage() const { return scrollHalfPage_; }
    void SetScrollHalfPage(bool on) { scrollHalfPage_ = on; }
    bool ScrollHintFollowsMouse() const { return scrollHintFollowsMouse_; }
    void SetScrollHintFollowsMouse(bool on) { scrollHintFollowsMouse_ = on; }
    bool DisableScrollArrows() const { return disableScrollArrows_; }
    void SetDisableScrollArrows(bool on) { disableScrollArrows_ = on; }
    bool ScrollOneLess() const { return scrollOneLess_; }
    void SetScrollOneLess(bool on) { scrollOneLess_ = on; }
    bool TrimTrailingSpaces() const { return trimTrailingSpaces_; }
    void SetTrimTrailingSpaces(bool on) { trimTrailingSpaces_ = on; }
    bool AutoIndent() const { return autoIndent_; }
    void SetAutoIndent(bool on) { autoIndent_ = on; }
    bool EnhanceHomeKey() const { return enhanceHomeKey_; }
    void SetEnhanceHomeKey(bool on) { enhanceHomeKey_ = on; }
    bool SmartTabDelete() const { return smartTabDelete_; }
    void SetSmartTabDelete(bool on) { smartTabDelete_ = on; }
    bool TabIndent() const { return tabIndent_; }
    void SetTabIndent(bool on) { tabIndent_ = on; }
    TColor SelectColor() const { return selectColor_; }
    void SetSelectColor(TColor color) { selectColor_ = color; }
    TColor SelectBackground() const { return selectBackground_; }
    void SetSelectBackground(TColor color) { selectBackground_ = color; }
    TColor RightEghteColor() const { return rightEghteColor_; }
    void SetRightEghteColor(TColor color) { rightEghteColor_ = color; }
    int RightEghte() const { return rightEghte_; }
    // Any int is taken here, while Exchange accepts only 0 and up. ApplyTo hands the value to
    // SetRightEdge unchanged.
    void SetRightEghte(int column) { rightEghte_ = column; }
    bool ShowRuler() const { return showRuler_; }  // text view only
    void SetShowRuler(bool on) { showRuler_ = on; }
    bool IndentGuides() const { return indentGuides_; }
    void SetIndentGuides(bool on) { indentGuides_ = on; }

protected:
    // Pairs each stored key with its field in one list, used for both reading and writing.
    void Exchange(TExchange& io) override;

private:
    using TOptionFlag = std::pair<TEditorOption, bool TEditorOptions::*>;
    // The flags that switch one behaviour of the control's option set each.
    static std::span<const TOptionFlag> optionFlags();

    // The initial values below are what a new object holds before any load or read from a control.
    bool codeFolding_ = false;
    bool foldingEllipse_ = false;
    bool wordWrap_ = false;
    bool smartTabs_ = true;
    bool tabsToSpaces_ = false;
    bool higlightBracket_ = true;
    bool showSpecialChars_ = false;
    bool autoBrackets_ = false;
    bool groupUndo_ = true;
    TFontRec font_;
    TColor background_ = clWindow;
    // This stays clAutomatic until ResolveAutomaticColors or ApplyTo replaces it with a blend.
    TColor activeLine_ = clAutomatic;
    int caretStyle_ = 0;
    // Eight columns per tab unless a stored value from 1 to 256 replaces it.
    int tabStop_ = 8;
    bool autoDown_ = false;
    bool keepCaretX_ = false;
    bool rightMouseMovesCursor_ = true;
    bool showScrollHint_ = true;
    bool scrollPastEOL_ = true;
    bool scrollPastEOF_ = false;
    bool scrollHalfPage_ = false;
    bool scrollHintFollowsMouse_ = false;
    bool disableScrollArrows_ = false;
    bool scrollOneLess_ = false;
    bool trimTrailingSpaces_ = false;
    bool autoIndent_ = true;
    bool enhanceHomeKey_ = true;
    bool smartTabDelete_ = true;
    bool tabIndent_ = true;
    TColor selectColor_ = clHighlightText;
    TColor selectBackground_ = clHighlight;
    TColor rightEghteColor_ = clBtnFace;
    // Column 80; its colour comes from rightEghteColor_, button face by default.
    int rightEghte_ = 80;
    bool showRuler_ = false;
    bool indentGuides_ = false;
};

}  // namespace penwick
