#pragma once
// The text page's operations as values: each takes the text and the selection and computes one
// edit (a byte range of the text, what replaces it, and the selection afterwards). The page applies
// the edit as one replacement inside one undo group, so the logic is tested here without a widget
// and the widget only ever sees one kind of change.
//
// Offsets are UTF-8 byte offsets, as the editor has them. An operation that would change nothing
// returns no edit, and the page then leaves the text (and its modified state) alone.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "editing/uTextTransform.h"

namespace penwick {

struct TTextSelection {
    std::size_t Anchor = 0, Caret = 0;
    std::size_t Start() const { return Anchor < Caret ? Anchor : Caret; }
    std::size_t End() const { return Anchor < Caret ? Caret : Anchor; }
    bool Empty() const { return Anchor == Caret; }
    bool operator==(const TTextSelection&) const = default;
};

struct TTextEdit {
    std::size_t Start = 0, End = 0;  // the range replaced, in the text before the edit
    std::string Text;                // what takes its place
    TTextSelection Selection;        // in the text after the edit
};

// The text after the edit; for tests and for callers without an editor.
std::string ApplyTextEdit(std::string_view text, const TTextEdit& edit);

// Upper, lower, title or toggle case of the selection, or of the word at the caret without one.
// A selection stays selected over the changed text; otherwise the caret stays where it was (or at
// the word's new end when the word got shorter).
std::optional<TTextEdit> EditChangeCase(std::string_view text, TTextSelection sel, TCaseChange mode);

// A whole-text rewrite (tabs to spaces and back, empty lines removed): the caret keeps its line and
// its byte column, clipped to the line's new length; the selection collapses to it.
std::optional<TTextEdit> EditWholeText(std::string_view text, TTextSelection sel, std::string rewritten);

// Each selected line, trimmed, becomes prefix + line + suffix + lineBreak; the result stays
// selected. Nothing without a selection.
std::optional<TTextEdit> EditWrapSelectedLines(std::string_view text, TTextSelection sel, std::string_view prefix,
                                               std::string_view suffix, std::string_view lineBreak);

// The snippet (its line breaks made `lineBreak`) replaces the selection, with the selection,
// wrapped in prefix and suffix per line when either is given, at the snippet's "|" mark; the caret
// goes after the taken text.
std::optional<TTextEdit> EditInsertTag(std::string_view text, TTextSelection sel, std::string_view snippet,
                                       std::string_view prefix, std::string_view suffix, std::string_view lineBreak);
std::optional<TTextEdit> EditInsertWithCaretMark(std::string_view text, TTextSelection sel, std::string_view snippet,
                                                 std::string_view lineBreak);

// How the editor indents: the width of one indent step (0: the tab width) and whether
// indentation is written with tabs.
struct TIndentStyle {
    int TabWidth = 8;
    int IndentWidth = 0;
    bool UseTabs = true;
};
// Indents (or unindents) every line the selection touches by one step; a selection ending at a
// line's start leaves that line alone, and indenting skips empty lines. The lines' indentation is
// rewritten in the style's tabs or spaces. The selection then covers the whole lines. Nothing
// without a selection over more than one line (there Tab is a character).
std::optional<TTextEdit> EditIndent(std::string_view text, TTextSelection sel, TIndentStyle style, bool unindent);

// Comments out or back in the lines the selection touches (the caret's line without one; a
// selection ending at a line's start leaves that line alone) with the language's line comment
// `prefix`. When every non-blank line starts (after its indentation) with the prefix, it is removed
// with one blank after it; otherwise prefix + " " goes before each non-blank line's first
// character. Blank lines stay as they are. A selection then covers the changed lines; a caret keeps
// its place in its line's text. Nothing for an empty prefix or only blank lines.
std::optional<TTextEdit> EditToggleLineComment(std::string_view text, TTextSelection sel, std::string_view prefix);

// Typing an opening bracket ("(", "[", "{", "<") puts its partner after it, the caret between the
// two, a selection replaced. Nothing for another character, or when the caret (no selection)
// stands before that partner already: then the character is typed as usual.
std::optional<TTextEdit> EditTypeBracket(std::string_view text, TTextSelection sel, char typed);

// The caret moves across line ends: Right at a line's end (or in the virtual space after it) goes
// to the next line's start, Left at a line's start to the previous line's end. Nothing where the
// move stays on its line or there is no line to go to.
enum class TCaretMove { Left, Right };
std::optional<std::size_t> CaretAcrossLineEnd(std::string_view text, std::size_t caret, TCaretMove move,
                                              bool inVirtualSpace = false);

// The line start and the end before the line break of the line holding offset; breaks are CR LF,
// LF or CR.
std::size_t LineStartAt(std::string_view text, std::size_t offset);
std::size_t LineEndAt(std::string_view text, std::size_t offset);

}  // namespace penwick
