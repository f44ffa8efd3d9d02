/*
 * Stateless helpers for printing: margins converted to millimetres, each page's body rectangle, a
 * check that margins leave room on the paper, header and footer macro expansion, conversion of
 * header and footer parts between rich text and styled lines, tab expansion, and a default paper
 * from the locale. PrintMarginsMm feeds both PrintBodyMm and CheckPrintMargins.
 */
#include "printing/uPrintLayout.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>

#include "editing/uExport.h"
#include "editing/uRtfReader.h"

namespace penwick {

TPrintMarginsMm PrintMarginsMm(const TPrintOptions& o) {
    TPrintMarginsMm m;
    m.Left = o.ToMillimeters(o.Left());
    m.Right = o.ToMillimeters(o.Right());
    m.Top = o.ToMillimeters(o.Top());
    m.Bottom = o.ToMillimeters(o.Bottom());
    m.Header = o.ToMillimeters(o.Header());
    m.Footer = o.ToMillimeters(o.Footer());
    m.Gutter = o.ToMillimeters(o.Gutter());
    m.LeftIndent = o.ToMillimeters(o.LeftHFTextIndent());
    m.RightIndent = o.ToMillimeters(o.RightHFTextIndent());
    m.Internal = o.ToMillimeters(o.HFInternalMargin());
    return m;
}

TPrintBodyMm PrintBodyMm(const TPrintMarginsMm& m, bool mirror, int pageNumber, double paperWidthMm,
                         double paperHeightMm) {
    // With mirror, even pages swap. Left 20, Right 15, Gutter 5 on 210 mm paper give body 25 to
    // 195 on page 1 and 15 to 185 on page 2.
    const bool swapped = mirror && pageNumber % 2 == 0;
    TPrintBodyMm b;
    b.Top = m.Top;
    b.Bottom = paperHeightMm - m.Bottom;
    if (swapped) {
        b.Left = m.Right;
        b.Right = paperWidthMm - m.Left - m.Gutter;
    } else {
        b.Left = m.Left + m.Gutter;
        b.Right = paperWidthMm - m.Right;
    }
    return b;
}

std::string CheckPrintMargins(const TPrintOptions& options, double paperWidthMm, double paperHeightMm) {
    const TPrintMarginsMm m = PrintMarginsMm(options);
    const struct {
        const char* Name;
        double Value;
    } named[] = {{"left", m.Left},     {"right", m.Right},   {"top", m.Top},           {"bottom", m.Bottom},
                 {"header", m.Header}, {"footer", m.Footer}, {"gutter", m.Gutter},     {"left text indent", m.LeftIndent},
                 {"right text indent", m.RightIndent},       {"internal margin", m.Internal}};
    for (const auto& n : named)
        if (!(n.Value >= 0) || !std::isfinite(n.Value)) return std::string("The ") + n.Name + " margin is negative.";
    constexpr double kMinimum = 10.0;  // millimetres of printable width and height
    // Header, footer and indents are not counted. Left 100, right 95 and gutter 10 on 210 mm leave
    // 5 mm, which is refused.
    if (paperWidthMm - m.Left - m.Right - m.Gutter < kMinimum)
        return "The margins leave less than 1 cm of printable width on this paper.";
    if (paperHeightMm - m.Top - m.Bottom < kMinimum)
        return "The margins leave less than 1 cm of printable height on this paper.";
    return {};
}

std::string ExpandPrintMacros(std::string_view text, const TPrintMacroValues& v) {
    const struct {
        std::string_view Name;
        std::string Value;
    } macros[] = {{"$PAGENUM$", std::to_string(v.PageNumber)},
                  {"$PAGECOUNT$", std::to_string(v.PageCount)},
                  {"$TIME$", v.Time},
                  {"$DATE$", v.Date},
                  {"$TITLE$", v.Title}};
    // Macro names are upper case, so upper-casing the text makes "$pagenum$" match. The length
    // check comes first so that no read goes past the end.
    auto matchesAt = [&](std::size_t pos, std::string_view name) {
        if (text.size() - pos < name.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(text[pos + i])) != name[i]) return false;
        return true;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        // The first matching macro wins. A '$' that starts none is copied alone and scanning
        // resumes at the next character, so "$$PAGENUM$" gives "$" and then the number. Inserted
        // values are never rescanned.
        if (text[i] == '$')
            for (const auto& m : macros)
                if (matchesAt(i, m.Name)) {
                    out += m.Value;
                    i += m.Name.size();
                    replaced = true;
                    break;
                }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::vector<THeaderFooterLine> HeaderFooterLines(std::string_view part) {
    std::vector<THeaderFooterLine> lines;
    if (part.empty()) return lines;
    // Rich text is recognised only by a leading "{\rtf"; substr copes with parts shorter than 5.
    const bool rich = part.substr(0, 5) == "{\\rtf";
    if (!rich) {
        std::size_t start = 0;
        // CRLF, a lone CR and a lone LF each count as one break, and a trailing break yields a
        // final empty line: "a\n" gives "a" and "".
        while (start <= part.size()) {
            std::size_t end = part.find_first_of("\r\n", start);
            if (end == std::string_view::npos) end = part.size();
            lines.push_back({std::string(part.substr(start, end - start))});
            if (end == part.size()) break;
            start = end + (part.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        return lines;
    }
    THeaderFooterLine line;
    bool styled = false;
    auto finish = [&] {
        lines.push_back(line);
        line = {};
        styled = false;
    };
    // Each line takes its look from its first non-empty text piece; later pieces only add text.
    // Size is half-points divided by 2, at least 1: 21 gives 10.
    for (const TRtfPiece& p : ReadRtf(part)) {
        if (p.Kind == TRtfPiece::TKind::Text) {
            if (!styled && !p.Text.empty()) {
                line.Bold = p.Bold;
                line.Italic = p.Italic;
                line.Underline = p.Underline;
                if (p.HalfPoints > 0) line.Size = std::max(1, p.HalfPoints / 2);
                styled = true;
            }
            line.Text += p.Text;
        } else if (p.Kind == TRtfPiece::TKind::Cell) {
            line.Text += '\t';
        } else {
            finish();
        }
    }
    // A rich-text document ends its last paragraph with a break of its own: no empty line follows.
    if (!line.Text.empty()) finish();
    return lines;
}

// Each line gets its own style, indexed by its position, in Arial; a size below 1 is raised to 1.
std::string HeaderFooterRtf(const std::vector<THeaderFooterLine>& lines) {
    if (lines.empty()) return {};
    TExportInput doc;
    doc.FontName = "Arial";
    doc.UseBackground = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const THeaderFooterLine& l = lines[i];
        TExportStyle style;
        style.Bold = l.Bold;
        style.Italic = l.Italic;
        style.Underline = l.Underline;
        style.Size = std::max(1, l.Size);
        doc.Styles.push_back(style);
        // The break goes with the line, so a line that is empty but the last is kept.
        doc.Runs.push_back({l.Text + (i + 1 < lines.size() ? "\r\n" : ""), int(i)});
    }
    return ExportRtf(doc);
}

std::string ExpandTabsForPrint(std::string_view text, int tabWidth) {
    // A negative width gives no blanks, so tabs simply vanish.
    const std::string blanks(static_cast<std::size_t>(std::max(0, tabWidth)), ' ');
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t') out += blanks;
        else out += c;
    }
    return out;
}

std::string LocalePaperSize() {
#ifdef _NL_PAPER_WIDTH
    // The locale named by LC_PAPER (or LC_ALL / LANG), read without changing the program's own.
    locale_t loc = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0));
    if (loc) {
        // glibc returns these paper dimensions as integers carried in the pointer value, hence the
        // casts.
        const auto width = reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, loc));
        const auto height = reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, loc));
        freelocale(loc);
        if (width == 216 && height == 279) return "Letter";
    }
#endif
    // Any other size, a failed newlocale, or a platform without the paper constants gives "A4".
    return "A4";
}

}  // namespace penwick
