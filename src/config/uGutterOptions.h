#pragma once
// The gutter options ("Gutter\"): line numbers and margin of every text view's editor control.
#include "config/uOptions.h"
#include "config/uSystemColors.h"

namespace penwick {

class TGutterOptions : public TOptions {
public:
    TGutterOptions();

    void Save() override;
    void Load() override;
    // Resolves an automatic gutter colour against the control's background first, so apply the
    // editor options before these.
    void ApplyTo(IEditorControl& editor) override;
    void ReadFrom(const IEditorControl& editor) override;

    // An automatic gutter colour becomes the editor background blended 60 % with button face.
    void ResolveAutomaticColors(TColor editorBackground, const TSystemColors& table = SystemColors());

    bool Show() const { return show_; }
    void SetShow(bool on) { show_ = on; }
    bool ZeroStart() const { return zeroStart_; }
    void SetZeroStart(bool on) { zeroStart_ = on; }
    bool LeadingZeros() const { return leadingZeros_; }
    void SetLeadingZeros(bool on) { leadingZeros_ = on; }
    bool ShowNumbers() const { return showNumbers_; }
    void SetShowNumbers(bool on) { showNumbers_ = on; }
    // The word-wrap mark in the gutter.
    bool ShowIcon() const { return showIcon_; }
    void SetShowIcon(bool on) { showIcon_ = on; }
    const TFontRec& Font() const { return font_; }
    void SetFont(const TFontRec& font) { font_ = font; }
    // clAutomatic until resolved.
    TColor Background() const { return background_; }
    void SetBackground(TColor color) { background_ = color; }
    // 0 none, 1 middle, 2 right.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style) { borderStyle_ = style; }

protected:
    void Exchange(TExchange& io) override;

private:
    bool show_ = true;
    bool zeroStart_ = false;
    bool leadingZeros_ = false;
    bool showNumbers_ = true;
    bool showIcon_ = false;
    TFontRec font_{"Tahoma", 7, {}, clBtnShadow, 1};
    TColor background_ = clAutomatic;
    int borderStyle_ = 0;
};

}  // namespace penwick
