/*
 * Turns a TExportInput into one of three text formats: HTML, RTF or LaTeX. The input is a list of
 * text runs, each pointing into a table of styles. Each exporter walks the runs once and builds
 * the body first. It collects every colour it meets while doing so, then writes the header with
 * its colour table or colour definitions, and appends the body last. The helpers here are shared
 * by all three exporters: styleOf resolves a run's style index, splitBreaks cuts run text at line
 * ends, and forEachCodePoint decodes UTF-8. HTML escaping is delegated to HtmlEscape.
 */
#include "editing/uExport.h"

#include "editing/uHtmlFormat.h"

#include <cstdio>
#include <map>

#include <unicode/utf8.h>

namespace penwick {

namespace {

// TColor keeps red in the low byte, green in the next and blue in the third, so 0x00336699 gives
// red 0x99, green 0x66 and blue 0x33.
int red(TColor c) { return c & 0xFF; }
int green(TColor c) { return (c >> 8) & 0xFF; }
int blue(TColor c) { return (c >> 16) & 0xFF; }

// Each component is masked to 0..255, so the result is always '#' plus six hex digits, which fills
// the 8-byte buffer with its terminator. For example, 0x00336699 becomes "#996633".
std::string cssColor(TColor c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", red(c), green(c), blue(c));
    return buf;
}

// An index inside Styles returns that style. Any other index falls back to style 0, or to a static
// default-constructed style when Styles is empty. The returned reference therefore always refers
// to something that outlives the call.
const TExportStyle& styleOf(const TExportInput& in, int index) {
    static const TExportStyle plain;
    if (index >= 0 && index < static_cast<int>(in.Styles.size())) return in.Styles[static_cast<std::size_t>(index)];
    return in.Styles.empty() ? plain : in.Styles.front();
}

// Calls f(codePoint) for every character; a byte that is not UTF-8 counts as U+FFFD.
template <typename F>
void forEachCodePoint(std::string_view s, F f) {
    // U8_NEXT advances i past however many bytes one character used and sets c negative for an
    // ill-formed sequence. That is why a stray byte is still consumed and the loop always moves
    // forward.
    int32_t i = 0;
    const int32_t n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
        f(c < 0 ? 0xFFFD : c);
    }
}

// Calls onText(piece) and onBreak() in order, a CR LF counting as one break.
template <typename T, typename B>
void splitBreaks(std::string_view s, T onText, B onBreak) {
    // For example, "a\r\nb\n" gives onText("a"), onBreak, onText("b"), onBreak. Empty pieces are
    // never reported, so "\n\n" gives two onBreak calls and no onText.
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n') continue;
        if (i > start) onText(s.substr(start, i - start));
        // The LF of a CR LF pair is skipped here, so the pair yields one break; a lone CR is a
        // break of its own.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        onBreak();
        start = i + 1;
    }
    // Text after the last line end is reported without a following break.
    if (start < s.size()) onText(s.substr(start));
}


// The colour is always written. The background is written only when backgrounds are on and it
// differs from the page background, so runs on the page colour carry no extra box. Size is not
// used in HTML.
std::string cssOf(const TExportInput& in, const TExportStyle& s) {
    std::string css = "color: " + cssColor(s.Fore) + ";";
    if (in.UseBackground && s.Back != in.Background) css += " background-color: " + cssColor(s.Back) + ";";
    if (s.Bold) css += " font-weight: bold;";
    if (s.Italic) css += " font-style: italic;";
    if (s.Underline) css += " text-decoration: underline;";
    return css;
}

}  // namespace

// The <pre> style sets the font, the size in points, the optional page background and, as text
// colour, style 0's foreground.
std::string ExportHtml(const TExportInput& in) {
    const std::string preCss = "font-family: '" + HtmlEscape(in.FontName, true) + "', monospace; font-size: " +
                               std::to_string(in.FontSize) + "pt;" +
                               (in.UseBackground ? " background-color: " + cssColor(in.Background) + ";" : "") +
                               " color: " + cssColor(styleOf(in, 0).Fore) + ";";
    std::string body;
    // Empty runs are skipped. A fragment puts each style inline so it survives pasting without a
    // stylesheet. A whole document uses class "sN", and a negative index becomes s0.
    for (const TExportRun& run : in.Runs) {
        if (run.Text.empty()) continue;
        const std::string text = HtmlEscape(run.Text, true);
        if (in.Fragment) body += "<span style=\"" + cssOf(in, styleOf(in, run.Style)) + "\">" + text + "</span>";
        else body += "<span class=\"s" + std::to_string(run.Style < 0 ? 0 : run.Style) + "\">" + text + "</span>";
    }
    // A fragment is only the <pre> element, with no document around it.
    if (in.Fragment) return "<pre style=\"" + preCss + "\">" + body + "</pre>";

    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlEscape(in.Title, true) +
                      "</title>\n<style>\nbody { margin: 0; " +
                      (in.UseBackground ? "background-color: " + cssColor(in.Background) + "; " : std::string()) +
                      "}\npre { " + preCss + " margin: 0; padding: 4px; }\n";
    // One class is written per style, and at least .s0 even when Styles is empty, in which case
    // styleOf supplies the default look.
    for (std::size_t i = 0; i < std::max<std::size_t>(in.Styles.size(), 1); ++i)
        out += ".s" + std::to_string(i) + " { " + cssOf(in, styleOf(in, static_cast<int>(i))) + " }\n";
    out += "</style>\n</head>\n<body>\n<pre>" + body + "</pre>\n</body>\n</html>\n";
    return out;
}

// The colour table is filled lazily while the body is written, so the header is assembled only
// after the loop.
std::string ExportRtf(const TExportInput& in) {
    // Colour table: every colour used, in first-use order; index 0 is RTF's "auto".
    std::vector<TColor> colors;
    // The result is 1-based because entry 0 of \colortbl is the empty "auto" entry. A repeated
    // colour reuses its slot. For example, with white registered first, black is then 2.
    auto colorIndex = [&](TColor c) {
        for (std::size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == c) return static_cast<int>(i) + 1;
        colors.push_back(c);
        return static_cast<int>(colors.size());
    };
    // The background is registered before any run, so it is always colour 1.
    colorIndex(in.Background);
    std::string body;
    // Formatting is written only when the style index changes from the previous non-empty run; -2
    // starts that comparison.
    int lastStyle = -2;
    for (const TExportRun& run : in.Runs) {
        if (run.Text.empty()) continue;
        if (run.Style != lastStyle) {
            const TExportStyle& s = styleOf(in, run.Style);
            // \plain clears the previous style's bold, italic and underline, so they don't carry
            // over. \fs counts half-points: a Size of 0 uses FontSize, so 10 pt becomes \fs20.
            body += "\\plain\\f0\\fs" + std::to_string((s.Size > 0 ? s.Size : in.FontSize) * 2) + "\\cf" + std::to_string(colorIndex(s.Fore));
            if (in.UseBackground) {
                const int bg = colorIndex(s.Back);
                // The same background index is given three ways, \highlight, \chcbpat and \cb.
                body += "\\highlight" + std::to_string(bg) + "\\chcbpat" + std::to_string(bg) + "\\cb" + std::to_string(bg);
            }
            if (s.Bold) body += "\\b";
            if (s.Italic) body += "\\i";
            if (s.Underline) body += "\\ul";
            // The space ends the last control word so the text that follows is not read as part of
            // it.
            body += ' ';
            lastStyle = run.Style;
        }
        splitBreaks(
            run.Text,
            [&](std::string_view piece) {
                forEachCodePoint(piece, [&](UChar32 c) {
                    // Backslash and braces would start control words or groups, so they are
                    // escaped.
                    if (c == '\\' || c == '{' || c == '}') {
                        body += '\\';
                        body += static_cast<char>(c);
                    } else if (c == '\t') {
                        body += "\\tab ";
                    } else if (c >= 0x20 && c < 0x80) {
                        body += static_cast<char>(c);
                    } else if (c < 0x20) {
                        // other control characters have no meaning in RTF text
                    } else {
                        auto unit = [&](int u) { body += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?"; };
                        // A character outside the BMP becomes a UTF-16 surrogate pair. For
                        // U+1F600: 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200
                        // gives 0xDE00.
                        if (c > 0xFFFF) {
                            unit(0xD800 + ((c - 0x10000) >> 10));
                            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
                        } else {
                            unit(c);
                        }
                    }
                });
            },
            [&] { body += "\\par\n"; });
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
    // Backslash and braces would break the group, and ';' would end the font entry early, so these
    // characters are dropped from the name.
    for (char c : in.FontName)
        if (c != '\\' && c != '{' && c != '}' && c != ';') out += c;
    // The leading ';' writes the empty entry 0, so the indices from colorIndex line up with the
    // table.
    out += ";}}\n{\\colortbl;";
    for (TColor c : colors)
        out += "\\red" + std::to_string(red(c)) + "\\green" + std::to_string(green(c)) + "\\blue" + std::to_string(blue(c)) + ";";
    out += "}\n{\\info{\\title ";
    forEachCodePoint(in.Title, [&](UChar32 c) {
        if (c >= 0x20 && c < 0x80 && c != '\\' && c != '{' && c != '}') out += static_cast<char>(c);
        else if (c >= 0x80 && c <= 0xFFFF) out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
    });
    out += "}}\n";
    // The shape's fillColor is written as the decimal value of the low 24 bits, in TColor's own
    // byte order.
    if (in.UseBackground) out += "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv " +
                                 std::to_string(in.Background & 0xFFFFFF) + "}}}}}\\viewbksp1\n";
    out += "\\pard\\plain ";
    out += body;
    out += "\n}\n";
    return out;
}

// Names are "pwcN", where N is the number of colours known when the colour was first met. The
// background is registered first, so it gets pwc0. The std::map makes the \definecolor lines come
// out sorted by colour value, not by first use.
std::string ExportTex(const TExportInput& in) {
    std::map<TColor, std::string> names;
    auto colorName = [&](TColor c) {
        auto it = names.find(c);
        if (it != names.end()) return it->second;
        const std::string name = "pwc" + std::to_string(names.size());
        names.emplace(c, name);
        return name;
    };
    colorName(in.Background);
    std::string body;
    // This stays true until text follows a break, so the break handler can tell an empty line from
    // a full one.
    bool lineStart = true;
    for (const TExportRun& run : in.Runs) {
        if (run.Text.empty()) continue;
        const TExportStyle& s = styleOf(in, run.Style);
        std::string open = "\\textcolor{" + colorName(s.Fore) + "}{";
        std::string close = "}";
        // Each flag adds one command and one closing brace, so close always balances open.
        if (s.Bold) open += "\\textbf{", close += "}";
        if (s.Italic) open += "\\textit{", close += "}";
        if (s.Underline) open += "\\underline{", close += "}";
        if (in.UseBackground && s.Back != in.Background) {
            // \colorbox is the outermost wrapper. \strut gives every box a full line's height and
            // depth, so boxes on one line share their top and bottom.
            open = "\\colorbox{" + colorName(s.Back) + "}{\\strut " + open;
            close += "}";
        }
        splitBreaks(
            run.Text,
            [&](std::string_view piece) {
                body += open;
                forEachCodePoint(piece, [&](UChar32 c) {
                    switch (c) {
                    case '\\': body += "\\textbackslash{}"; break;
                    case '{': body += "\\{"; break;
                    case '}': body += "\\}"; break;
                    case '$': body += "\\$"; break;
                    case '&': body += "\\&"; break;
                    case '#': body += "\\#"; break;
                    case '%': body += "\\%"; break;
                    case '_': body += "\\_"; break;
                    case '^': body += "\\textasciicircum{}"; break;
                    case '~': body += "\\textasciitilde{}"; break;
                    case '<': body += "\\textless{}"; break;
                    case '>': body += "\\textgreater{}"; break;
                    // The empty group stops "--" from becoming an en dash ligature.
                    case '-': body += "-{}"; break;
                    case '\'': body += "\\textquotesingle{}"; break;
                    case '`': body += "\\textasciigrave{}"; break;
                    case '"': body += "\\textquotedbl{}"; break;
                    // Control spaces keep runs of blanks, which LaTeX would otherwise merge into
                    // one; a tab becomes four of them.
                    case ' ': body += "\\ "; break;
                    case '\t': body += "\\ \\ \\ \\ "; break;
                    default:
                        // Other control characters are dropped.
                        if (c < 0x20) break;
                        {
                            char buf[5] = {};
                            int32_t k = 0;
                            UBool err = false;
                            // U8_APPEND writes the code point's 1 to 4 bytes and leaves their
                            // count in k.
                            U8_APPEND(reinterpret_cast<uint8_t*>(buf), k, 4, c, err);
                            body.append(buf, static_cast<std::size_t>(k));
                        }
                    }
                });
                body += close;
                lineStart = false;
            },
            [&] {
                // An empty line still needs something before the break.
                body += lineStart ? "\\mbox{}\\\\\n" : "\\\\\n";
                lineStart = true;
            });
    }
    // inputenc utf8 is loaded because the body carries non-ASCII characters as raw UTF-8.
    std::string out =
        "\\documentclass[a4paper]{article}\n\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n"
        "\\usepackage{textcomp}\n\\usepackage{xcolor}\n";
    // Each colour met while writing the body, plus the background, gets an RGB definition with
    // components 0..255.
    for (const auto& [color, name] : names) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "\\definecolor{%s}{RGB}{%d,%d,%d}\n", name.c_str(), red(color), green(color), blue(color));
        out += buf;
    }
    out += "\\title{";
    // Only _, &, #, % and $ are escaped in the title.
    for (char c : in.Title) out += (c == '_' || c == '&' || c == '#' || c == '%' || c == '$') ? std::string("\\") + c : std::string(1, c);
    out += "}\n\\begin{document}\n";
    // The background was named first, so this lookup finds pwc0 and adds no new colour.
    if (in.UseBackground) out += "\\pagecolor{" + colorName(in.Background) + "}\n";
    out += "\\noindent\\ttfamily\\setlength{\\parindent}{0pt}\n";
    out += body;
    out += "\n\\end{document}\n";
    return out;
}

}  // namespace penwick
