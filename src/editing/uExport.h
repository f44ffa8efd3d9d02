#pragma once
// Exporters of styled text to HTML, RTF and LaTeX. The text view hands over its text cut into runs
// of one style each and the look of every style as plain data; nothing here knows the editor.
#include <string>
#include <string_view>
#include <vector>

#include "base/uFontRec.h"

namespace penwick {

struct TExportStyle {
    TColor Fore = clBlack;  // 0x00BBGGRR, already resolved (no system colours)
    TColor Back = clWhite;
    bool Bold = false, Italic = false, Underline = false;
    int Size = 0;  // points; 0: the document's FontSize (RTF only)
};

struct TExportRun {
    std::string Text;  // UTF-8; line breaks as CR LF, LF or CR
    int Style = 0;     // index into TExportInput::Styles; out of range means the default style 0
};

struct TExportInput {
    std::string Title;     // the file name without folder
    std::string FontName = "Courier New";
    int FontSize = 10;     // points
    TColor Background = clWhite;
    std::vector<TExportStyle> Styles;  // style 0 is the default look
    std::vector<TExportRun> Runs;
    bool UseBackground = true;  // paint each run's background colour
    bool Fragment = false;      // HTML only: a piece for the clipboard, not a whole document
};

// A whole HTML5 document in UTF-8 (classes per style), or with Fragment a <pre> with inline styles.
std::string ExportHtml(const TExportInput& in);
// RTF 1.x: font and colour tables, non-ASCII characters as \u escapes, so any reader shows them.
std::string ExportRtf(const TExportInput& in);
// A LaTeX document (UTF-8 input, xcolor) that keeps spaces, line breaks and colours.
std::string ExportTex(const TExportInput& in);

}  // namespace penwick
