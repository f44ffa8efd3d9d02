#pragma once
// What the printed page needs that can be decided without a painter: the margins in millimetres
// and whether they leave room to print, the header and footer lines read from their rich text,
// the macros of those lines, and the text as it prints (tabs as blanks).
#include <string>
#include <string_view>
#include <vector>

#include "config/uPrintOptions.h"

namespace penwick {

// Every margin of the print options in millimetres, whatever unit they are stored in.
struct TPrintMarginsMm {
    double Left = 0, Right = 0, Top = 0, Bottom = 0;
    double Header = 0, Footer = 0, Gutter = 0;
    double LeftIndent = 0, RightIndent = 0, Internal = 0;
};
TPrintMarginsMm PrintMarginsMm(const TPrintOptions& options);

// The body of one page in millimetres from the paper's top left corner. The body spans Top to
// Bottom and Left + Gutter to Right; with mirrored margins the gutter and the left and right
// margins swap on even pages (page numbers from 1).
struct TPrintBodyMm {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TPrintBodyMm PrintBodyMm(const TPrintMarginsMm& m, bool mirror, int pageNumber, double paperWidthMm,
                         double paperHeightMm);

// Empty when the margins leave room to print on that paper; otherwise why not: a negative margin,
// or less than 1 cm of printable width or height. The layout never runs on refused margins.
std::string CheckPrintMargins(const TPrintOptions& options, double paperWidthMm, double paperHeightMm);

// The values the header and footer macros stand for, fixed when a print or preview starts.
struct TPrintMacroValues {
    int PageNumber = 1;  // from 1
    int PageCount = 1;
    std::string Time;  // already formatted
    std::string Date;
    std::string Title;  // the page's caption: "*" for a modified page, then the file name
};
// Replaces $PAGENUM$, $PAGECOUNT$, $TIME$, $DATE$ and $TITLE$ (any case) in `text`; anything else
// between dollar signs stays as it is.
std::string ExpandPrintMacros(std::string_view text, const TPrintMacroValues& values);

// One line of a header or footer part, with the look of its first characters.
struct THeaderFooterLine {
    std::string Text;  // UTF-8, macros not yet expanded
    bool Bold = false, Italic = false, Underline = false;
    int Size = 10;  // points
};
// The lines of a stored header or footer part (rich text); plain text is taken line by line.
// An empty part has no lines.
std::vector<THeaderFooterLine> HeaderFooterLines(std::string_view part);
// The stored form of a part: rich text that HeaderFooterLines reads back line for line with the
// same look. No lines give the empty text.
std::string HeaderFooterRtf(const std::vector<THeaderFooterLine>& lines);

// The text as it prints: each tab becomes `tabWidth` blanks wherever it stands.
std::string ExpandTabsForPrint(std::string_view text, int tabWidth);

// The paper of the user's locale (LC_PAPER): "Letter" for its 216 x 279 mm, else "A4".
std::string LocalePaperSize();

}  // namespace penwick
