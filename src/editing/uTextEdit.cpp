/*
 * Computes each editor operation as one TTextEdit from the text and the selection, changing
 * neither: the byte range to replace, what replaces it, and the selection afterwards. Line
 * handling rests on LineStartAt, LineEndAt and nextLineStart, which step over CR LF as one break.
 * The line-based edits walk lines with them and copy the original breaks between lines unchanged.
 * Case, wrapping, snippet and bracket text come from the uTextTransform helpers, and ApplyTextEdit
 * lets a caller or test see the resulting text.
 */
#include "editing/uTextEdit.h"

#include <vector>

#include <algorithm>

#include "base/uTextRewrite.h"

namespace penwick {

namespace {

bool isBreak(char c) { return c == '\n' || c == '\r'; }

// The start of the line after the one holding offset; text.size() on the last line.
std::size_t nextLineStart(std::string_view text, std::size_t offset) {
    std::size_t end = LineEndAt(text, offset);
    if (end >= text.size()) return text.size();
    // A CR directly followed by LF is one break, so both bytes are skipped: in "ab\r\ncd" from
    // offset 0 the line ends at 2 and the next starts at 4. A lone CR or LF skips one byte.
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') return end + 2;
    return end + 1;
}

// Leading blanks of a line in columns, tabs advancing to the next stop.
int indentColumns(std::string_view line, int tabWidth, std::size_t* length) {
    // Each tab moves col to the next multiple of tabWidth: at column 3 with width 4 a tab gives 4,
    // and at column 4 it gives 8. tabWidth must be positive, and the callers pass at least 1.
    // *length receives the byte count of the blank prefix so the caller can cut it off.
    int col = 0;
    std::size_t i = 0;
    for (; i < line.size() && (line[i] == ' ' || line[i] == '\t'); ++i)
        col = line[i] == '\t' ? (col / tabWidth + 1) * tabWidth : col + 1;
    *length = i;
    return col;
}

std::string indentText(int columns, const TIndentStyle& style) {
    if (columns <= 0) return {};
    const int tab = std::max(1, style.TabWidth);
    if (!style.UseTabs) return std::string(static_cast<std::size_t>(columns), ' ');
    // With tabs, whole tab stops become tabs and the rest spaces: 10 columns at width 4 give two
    // tabs and two spaces.
    return std::string(static_cast<std::size_t>(columns / tab), '\t') + std::string(static_cast<std::size_t>(columns % tab), ' ');
}

}  // namespace

std::size_t LineStartAt(std::string_view text, std::size_t offset) {
    // Offsets past the end clamp to it. The scan stops just after any CR or LF, so the first line
    // starts at 0.
    offset = std::min(offset, text.size());
    while (offset > 0 && !isBreak(text[offset - 1])) --offset;
    return offset;
}

std::size_t LineEndAt(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    // An offset between CR and LF belongs to the line the CR ends.
    if (offset > 0 && offset < text.size() && text[offset - 1] == '\r' && text[offset] == '\n') return offset - 1;
    while (offset < text.size() && !isBreak(text[offset])) ++offset;
    return offset;
}

std::string ApplyTextEdit(std::string_view text, const TTextEdit& edit) {
    // Keeps the bytes before Start, then the replacement, then the bytes from End, with End
    // clamped to the text's size.
    std::string out(text.substr(0, edit.Start));
    out += edit.Text;
    out += text.substr(std::min(edit.End, text.size()));
    return out;
}

std::optional<TTextEdit> EditChangeCase(std::string_view text, TTextSelection sel, TCaseChange mode) {
    std::size_t a = sel.Start(), b = sel.End();
    if (sel.Empty()) {
        // Without a selection, the word at or just before the caret is changed. A caret touching
        // no word gives an empty range and so no edit.
        const TByteRange word = WordAt(text, sel.Caret);
        a = word.Start;
        b = word.End;
    }
    if (a == b) return std::nullopt;
    TTextEdit e{a, b, ChangeCase(text.substr(a, b - a), mode), {}};
    // There is no edit when the case change leaves the bytes as they were, so the page's modified
    // state stays untouched.
    if (e.Text == text.substr(a, b - a)) return std::nullopt;
    // The new text may differ in byte length from the old, so the new end comes from the
    // replacement's size. A selection keeps its direction across it.
    const std::size_t newEnd = a + e.Text.size();
    if (!sel.Empty()) e.Selection = sel.Anchor <= sel.Caret ? TTextSelection{a, newEnd} : TTextSelection{newEnd, a};
    else e.Selection = {std::min(sel.Caret, newEnd), std::min(sel.Caret, newEnd)};
    return e;
}

std::optional<TTextEdit> EditWholeText(std::string_view text, TTextSelection sel, std::string rewritten) {
    if (rewritten == text) return std::nullopt;
    // The caret's line number and byte column, found again in the new text.
    std::size_t line = 0;
    const std::size_t caret = std::min(sel.Caret, text.size());
    const std::size_t lineStart = LineStartAt(text, caret);
    // Counts lines by stepping from the text's start, one line start at a time, until the caret's
    // line start is reached.
    for (std::size_t i = 0; i < lineStart; i = nextLineStart(text, i)) ++line;
    const std::size_t column = caret - lineStart;
    std::size_t at = 0;
    // Walks the same number of lines in the rewritten text. If that text has fewer lines, the walk
    // stops at its end.
    for (std::size_t l = 0; l < line && at < rewritten.size(); ++l) at = nextLineStart(rewritten, at);
    // The byte column is clipped to the new line's end: a caret at byte 6 of a line rewritten to 3
    // bytes lands at that line's end.
    std::size_t pos = std::min(at + column, LineEndAt(rewritten, at));
    // never inside a character
    while (pos > at && (static_cast<unsigned char>(rewritten[pos]) & 0xC0) == 0x80) --pos;
    // The edit replaces the whole old text.
    TTextEdit e{0, text.size(), std::move(rewritten), {pos, pos}};
    return e;
}

std::optional<TTextEdit> EditWrapSelectedLines(std::string_view text, TTextSelection sel, std::string_view prefix,
                                               std::string_view suffix, std::string_view lineBreak) {
    if (sel.Empty()) return std::nullopt;
    const std::size_t a = sel.Start(), b = sel.End();
    // WrapLines ends every line, the last one too, with lineBreak, and the whole result is
    // selected starting from a.
    TTextEdit e{a, b, WrapLines(text.substr(a, b - a), prefix, suffix, lineBreak), {}};
    e.Selection = {a, a + e.Text.size()};
    return e;
}

std::optional<TTextEdit> EditInsertTag(std::string_view text, TTextSelection sel, std::string_view snippet,
                                       std::string_view prefix, std::string_view suffix, std::string_view lineBreak) {
    const std::size_t a = sel.Start(), b = sel.End();
    std::string taken(text.substr(a, b - a));
    if (!prefix.empty() || !suffix.empty()) taken = WrapLines(taken, prefix, suffix, lineBreak);
    // Snippets are written with CR LF; the text gets its own line breaks.
    const TSnippet s = ComposeSnippet(NormaliseLineBreaks(snippet, lineBreak), taken);
    // An empty result with no selection gives no edit. With a selection the edit still goes
    // through and replaces the selected text.
    if (s.Text.empty() && a == b) return std::nullopt;
    // s.Caret is an offset inside the composed text: for "<b>|</b>" around "hi" taken at 10, the
    // text is "<b>hi</b>" and the caret lands at 10 + 3 + 2 = 15, after "hi".
    TTextEdit e{a, b, s.Text, {a + s.Caret, a + s.Caret}};
    return e;
}

std::optional<TTextEdit> EditInsertWithCaretMark(std::string_view text, TTextSelection sel, std::string_view snippet,
                                                 std::string_view lineBreak) {
    return EditInsertTag(text, sel, snippet, {}, {}, lineBreak);
}

std::optional<TTextEdit> EditToggleLineComment(std::string_view text, TTextSelection sel, std::string_view prefix) {
    if (prefix.empty()) return std::nullopt;
    const std::size_t top = LineStartAt(text, sel.Start());
    std::size_t bottom = LineStartAt(text, sel.End());
    // A selection ending at the very start of a later line steps back to the line before, so that
    // later line is left alone.
    if (!sel.Empty() && bottom == sel.End() && bottom > top) bottom = LineStartAt(text, bottom - 1);
    const std::size_t rangeEnd = LineEndAt(text, bottom);

    struct Line {
        std::size_t Start, End, Body;  // Body: the first character after the indentation
    };
    std::vector<Line> lines;
    // allCommented only looks at lines with text; blank lines neither require the prefix nor
    // receive it.
    bool anyText = false, allCommented = true;
    for (std::size_t at = top;;) {
        const std::size_t end = LineEndAt(text, at);
        std::size_t body = at;
        while (body < end && (text[body] == ' ' || text[body] == '\t')) ++body;
        lines.push_back({at, end, body});
        if (body < end) {
            anyText = true;
            if (text.substr(body, prefix.size()) != prefix) allCommented = false;
        }
        // The range always holds at least the top line, and the loop stops at the line whose end
        // reaches rangeEnd.
        if (end >= rangeEnd) break;
        at = nextLineStart(text, end);
    }
    if (!anyText) return std::nullopt;

    std::string out;
    std::size_t caret = sel.Caret;  // moved with the text of its own line
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        std::string line(text.substr(l.Start, l.End - l.Start));
        const std::size_t bodyAt = l.Body - l.Start;
        long shift = 0;
        if (l.Body < l.End) {
            if (allCommented) {
                std::size_t cut = prefix.size();
                // Uncommenting removes the prefix and, when present, the single blank after it,
                // which is what commenting inserts.
                if (bodyAt + cut < line.size() && line[bodyAt + cut] == ' ') ++cut;
                line.erase(bodyAt, cut);
                shift = -static_cast<long>(cut);
            } else {
                line.insert(bodyAt, std::string(prefix) + " ");
                shift = static_cast<long>(prefix.size() + 1);
            }
        }
        // Only a caret on this line, at or after its indentation, moves. It shifts by the bytes
        // inserted or removed but never falls back into the indentation. With prefix "//", a caret
        // at byte 4 of "  x = 1" goes to 7. Uncommenting "  // x" with the caret at 3 gives 3 − 3
        // = 0, raised to the body at 2.
        if (sel.Empty() && sel.Caret >= l.Start && sel.Caret <= l.End && sel.Caret >= l.Body) {
            const long moved = static_cast<long>(sel.Caret) + shift;
            caret = static_cast<std::size_t>(std::max(static_cast<long>(l.Body), moved));
        }
        out += line;
        // The original break between lines is copied, so CR LF, LF and CR are all kept.
        if (i + 1 < lines.size()) out += text.substr(l.End, lines[i + 1].Start - l.End);
    }
    TTextEdit e{top, rangeEnd, std::move(out), {}};
    if (sel.Empty()) {
        // Lines above the caret's line are not in the range (no selection covers one line only).
        e.Selection = {caret, caret};
    } else {
        // The changed lines, up to where the selection ended when that was past them (the start of
        // the line it left alone).
        const std::size_t end = sel.End() >= rangeEnd ? sel.End() - (rangeEnd - top) + e.Text.size() : top + e.Text.size();
        e.Selection = {top, end};
    }
    return e;
}

std::optional<TTextEdit> EditIndent(std::string_view text, TTextSelection sel, TIndentStyle style, bool unindent) {
    if (sel.Empty()) return std::nullopt;
    const std::size_t anchorLine = LineStartAt(text, sel.Anchor), caretLine = LineStartAt(text, sel.Caret);
    if (anchorLine == caretLine) return std::nullopt;
    const std::size_t top = std::min(anchorLine, caretLine);
    std::size_t bottom = std::max(anchorLine, caretLine);
    // A selection that ends at a line's start selects nothing of that line.
    if (bottom == sel.End()) bottom = LineStartAt(text, bottom - 1);
    const std::size_t rangeEnd = LineEndAt(text, bottom);
    const int tab = std::max(1, style.TabWidth);
    // One step is IndentWidth columns, or the tab width when IndentWidth is 0 or less. A TabWidth
    // below 1 counts as 1.
    const int step = style.IndentWidth > 0 ? style.IndentWidth : tab;

    std::string out;
    for (std::size_t at = top;;) {
        const std::size_t end = LineEndAt(text, at);
        const std::string_view line = text.substr(at, end - at);
        std::size_t blanks = 0;
        const int columns = indentColumns(line, tab, &blanks);
        // A line holding only blanks is not empty, so indenting still gives it indentation.
        if (!unindent && line.empty()) {
            // an empty line gets no indentation
        } else {
            // Indentation is counted in columns, so tabs and spaces mix; unindenting stops at
            // column 0. With tab width 8, step 4 and UseTabs, "    x" (4 columns) indented becomes
            // a tab and "x", while "\tx" unindented becomes four spaces and "x".
            out += indentText(unindent ? std::max(0, columns - step) : columns + step, style);
            out += line.substr(blanks);
        }
        if (end >= rangeEnd) break;
        const std::size_t next = nextLineStart(text, end);
        // Breaks are copied unchanged, so both texts have the same number of lines.
        out += text.substr(end, next - end);
        at = next;
    }
    // Unindenting lines that have no indentation, for one, gives the same bytes and therefore no
    // edit.
    if (out == text.substr(top, rangeEnd - top)) return std::nullopt;

    TTextEdit e{top, rangeEnd, std::move(out), {}};
    // The new text is built so that line starts can be found in it for the selection.
    const std::string after = ApplyTextEdit(text, e);
    // Whole lines stay selected: from the top line's start to the start of the line after the
    // bottom one (or to the bottom line's start when the selection ended there), in the
    // selection's own direction.
    const bool forward = sel.Anchor <= sel.Caret;
    const std::size_t farEnd = forward ? sel.Caret : sel.Anchor;
    const std::size_t farLineBefore = LineStartAt(text, farEnd);
    std::size_t farLine = top;
    // Only indentation changed, so stepping one line in the old text steps one line in the new.
    // farLine thus ends at the start of the far end's line in the new text.
    for (std::size_t i = top; i < farLineBefore; i = nextLineStart(text, i)) farLine = nextLineStart(after, farLine);
    const std::size_t farPos = farEnd == farLineBefore ? farLine : nextLineStart(after, farLine);
    e.Selection = forward ? TTextSelection{top, farPos} : TTextSelection{farPos, top};
    return e;
}

std::optional<TTextEdit> EditTypeBracket(std::string_view text, TTextSelection sel, char typed) {
    const char close = ClosingBracket(typed);
    if (!close) return std::nullopt;
    // With no selection and the partner already under the caret, the key types over it as usual.
    if (sel.Empty() && sel.Caret < text.size() && text[sel.Caret] == close) return std::nullopt;
    const std::size_t a = sel.Start();
    // The selected text is dropped for the pair, and the caret sits between the two: typing "(" at
    // 5 gives "()" with the caret at 6.
    return TTextEdit{a, sel.End(), std::string{typed, close}, {a + 1, a + 1}};
}

std::optional<std::size_t> CaretAcrossLineEnd(std::string_view text, std::size_t caret, TCaretMove move,
                                              bool inVirtualSpace) {
    caret = std::min(caret, text.size());
    if (move == TCaretMove::Right) {
        const std::size_t end = LineEndAt(text, caret);
        // Right crosses only from the line's end or from virtual space past it. It never crosses
        // from the last line, whose end is the text's end.
        if ((caret < end && !inVirtualSpace) || end == text.size()) return std::nullopt;
        return nextLineStart(text, caret);
    }
    const std::size_t start = LineStartAt(text, caret);
    if (caret != start || inVirtualSpace || start == 0) return std::nullopt;
    // start − 1 is the last byte of the previous line's break. For CR LF that byte is the LF, and
    // LineEndAt steps back to the CR, so the caret lands before the whole break.
    return LineEndAt(text, start - 1);
}

}  // namespace penwick
