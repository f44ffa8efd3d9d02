/*
 * Keeps the gutter options under "Gutter\" and copies them to and from an editor control. The
 * gutter background may be stored as automatic. ApplyTo then blends it from the control's current
 * background, so the editor options must be applied to the control first. ReadFrom copies back
 * concrete values, including the colour.
 */
#include "config/uGutterOptions.h"

namespace penwick {

TGutterOptions::TGutterOptions() : TOptions("Gutter\\") {}

void TGutterOptions::Exchange(TExchange& io) {
    io.Bool("Show", show_);
    io.Bool("ZeroStart", zeroStart_);
    io.Bool("LeadingZeros", leadingZeros_);
    io.Bool("ShowNumbers", showNumbers_);
    io.Bool("ShowIcon", showIcon_);
    io.Font("Font", font_);
    io.Color("Background", background_, clAutomatic);
    // Border style is accepted only from 0 to 2.
    io.Integer("BorderStyle", borderStyle_, 0, 2);
}

void TGutterOptions::Save() { SaveValues(); }
void TGutterOptions::Load() { LoadValues(); }

void TGutterOptions::ResolveAutomaticColors(TColor editorBackground, const TSystemColors& table) {
    // Only clAutomatic is replaced, so later calls do nothing. For example, editor background
    // clWindow gives BlendColors(clWindow, clBtnFace, 60, table).
    if (background_ == clAutomatic) background_ = BlendColors(editorBackground, clBtnFace, 60, table);
}

void TGutterOptions::ApplyTo(IEditorControl& editor) {
    // This reads the control's background as it is now; applied before the editor options, the
    // blend would use the old colour.
    ResolveAutomaticColors(editor.Color());
    editor.SetGutterVisible(show_);
    editor.SetGutterZeroStart(zeroStart_);
    editor.SetGutterLeadingZeros(leadingZeros_);
    editor.SetGutterShowLineNumbers(showNumbers_);
    editor.SetWordWrapGlyphVisible(showIcon_);
    editor.SetGutterFont(font_);
    editor.SetGutterColor(background_);
    editor.SetGutterBorderStyle(borderStyle_);
}

void TGutterOptions::ReadFrom(const IEditorControl& editor) {
    show_ = editor.GutterVisible();
    zeroStart_ = editor.GutterZeroStart();
    leadingZeros_ = editor.GutterLeadingZeros();
    showNumbers_ = editor.GutterShowLineNumbers();
    showIcon_ = editor.WordWrapGlyphVisible();
    font_ = editor.GutterFont();
    // The control's concrete colour replaces any clAutomatic here.
    background_ = editor.GutterColor();
    borderStyle_ = editor.GutterBorderStyle();
}

}  // namespace penwick
