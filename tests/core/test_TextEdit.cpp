// The text page's operations as edits, without a widget. Every case is written as text with the
// selection marked in it: "^" is the anchor, "|" the caret (a caret alone is an empty selection).
#include "editing/uTextEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace penwick;

namespace {

// One parsed case: the text with the marks removed, and the selection they marked, as byte offsets
// into Text.
struct Marked {
    std::string Text;
    TTextSelection Sel;
};

// Each '^' or '|' records how long Text is so far and never enters Text. So "a ^big| word" gives
// Text "a big word" with anchor 2 and caret 5.
Marked parse(const std::string& marked) {
    Marked m;
    std::size_t anchor = std::string::npos, caret = std::string::npos;
    for (char c : marked) {
        if (c == '^') anchor = m.Text.size();
        else if (c == '|') caret = m.Text.size();
        else m.Text += c;
    }
    // Without a '|' the caret goes at the text's end, so "abc" means caret 3.
    if (caret == std::string::npos) caret = m.Text.size();
    // Without a '^' the anchor equals the caret, which makes the selection empty: "ab|c" yields
    // {2, 2}.
    m.Sel = {anchor == std::string::npos ? caret : anchor, caret};
    return m;
}

// The inverse of parse. The loop runs up to and including text.size(), so marks after the last
// character still print, and '^' comes before '|' at the same offset.
std::string render(const std::string& text, TTextSelection sel) {
    std::string out;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The anchor is shown only for a non-empty selection, so an empty one renders as the caret
        // alone, just as parse reads it.
        if (i == sel.Anchor && !sel.Empty()) out += '^';
        if (i == sel.Caret) out += '|';
        if (i < text.size()) out += text[i];
    }
    return out;
}

// The marked result of an operation, or "(none)" when it makes no edit.
template <typename Op>
std::string run(const std::string& marked, Op op) {
    // An operation returns no edit when nothing would change. A returned edit is applied to the
    // unmarked text, and its Selection is rendered against the new text.
    const Marked m = parse(marked);
    const std::optional<TTextEdit> e = op(m.Text, m.Sel);
    if (!e) return "(none)";
    return render(ApplyTextEdit(m.Text, *e), e->Selection);
}

// Before and After are both marked texts; After is "(none)" when the operation must decline.
struct Case {
    const char* Name;
    std::string Before, After;
};

}  // namespace

// The case change acts on the selection, or, with none, on the word touching the caret; the
// selection keeps its direction. In the last case a two-byte letter turns into two letters, yet
// the caret stays at byte 6.
TEST(TextEdit, ChangeCaseOfTheSelectionOrTheWordAtTheCaret) {
    struct CaseCase {
        const char* Name;
        TCaseChange Mode;
        std::string Before, After;
    };
    const std::vector<CaseCase> cases = {
        {"upper keeps the selection", TCaseChange::Upper, "a ^big| word", "a ^BIG| word"},
        {"upper, backward selection", TCaseChange::Upper, "a |big^ word", "a |BIG^ word"},
        {"lower of the word at the caret", TCaseChange::Lower, "SO LO|UD now", "SO lo|ud now"},
        {"title over words", TCaseChange::Title, "^hello wORLD|", "^Hello World|"},
        {"toggle", TCaseChange::Toggle, "^aBc|", "^AbC|"},
        {"caret right after a word", TCaseChange::Upper, "word| next", "WORD| next"},
        {"caret on blanks: nothing", TCaseChange::Upper, "a  |  b", "(none)"},
        {"already upper: nothing", TCaseChange::Upper, "^ABC|", "(none)"},
        {"UTF-8 letters", TCaseChange::Upper, "^\xC3\xA9t\xC3\xA9|", "^\xC3\x89T\xC3\x89|"},
        {"a word that grows: the caret keeps its offset", TCaseChange::Upper, "stra\xC3\x9F|e", "STRASS|E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.Before, [&](std::string_view t, TTextSelection s) { return EditChangeCase(t, s, c.Mode); }), c.After)
            << c.Name;
}

// EditWholeText gets the text that Op has already rewritten. It puts the caret on the same line
// number and the same byte column, clipped to the new line's end and to a character start, and the
// selection collapses to the caret.
TEST(TextEdit, WholeTextRewritesKeepTheCaretsLineAndByteColumn) {
    using Rewrite = std::string (*)(std::string_view);
    struct WholeCase {
        const char* Name;
        Rewrite Op;
        std::string Before, After;
    };
    // These lambdas capture nothing, so they convert to the plain function pointer Rewrite that
    // each case stores.
    static const auto tabs = [](std::string_view t) { return TabsToSpaces(t, 4); };
    static const auto spaces = [](std::string_view t) { return SpacesToTabs(t, 4); };
    static const auto empty = [](std::string_view t) { return RemoveEmptyLines(t); };
    const std::vector<WholeCase> cases = {
        {"tabs to spaces, the column counted in bytes", tabs, "\tone\r\n\tt|wo", "    one\r\n  |  two"},
        {"on a later line", tabs, "a\n\tbc|def\n", "a\n   | bcdef\n"},
        {"spaces to tabs", spaces, "    x\n        y|", "\tx\n\t\ty|"},
        {"spaces to tabs, caret past the new line end is clipped", spaces, "        |\nz", "\t\t|\nz"},
        {"a short run of spaces stays", spaces, "  a|", "(none)"},
        {"empty lines go, the caret keeps its line number", empty, "a\r\n\r\n  \r\nb\r\nc|c\r\n", "a\r\nb\r\ncc\r\n|"},
        {"empty lines: none there", empty, "a\nb|", "(none)"},
        {"the column never ends inside a character", tabs, "\t\xC3\xA9\xC3\xA9|", "    |\xC3\xA9\xC3\xA9"},
        {"the selection collapses to the caret", tabs, "^\tab|", "   | ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.Before, [&](std::string_view t, TTextSelection s) { return EditWholeText(t, s, c.Op(t)); }), c.After)
            << c.Name;
}

// Each selected line is trimmed of its blanks, wrapped in the prefix and suffix, and ended with
// the given line break. The result is selected from start to end, even when the selection ran
// backward; with no selection there is no edit.
TEST(TextEdit, WrapSelectedLines) {
    const std::vector<Case> cases = {
        {"each line trimmed and wrapped, result selected", "x ^ one\r\n two |y", "x ^<li>one</li>\r\n<li>two</li>\r\n|y"},
        {"backward selection", "|a^", "^<li>a</li>\r\n|"},
        {"no selection: nothing", "ab|c", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.Before, [](std::string_view t, TTextSelection s) { return EditWrapSelectedLines(t, s, "<li>", "</li>", "\r\n"); }),
                  c.After)
            << c.Name;
}

// EditInsertTag puts the selected text at the snippet's '|' and the caret right after it. A
// snippet without '|' goes before the selected text, with the caret at the end. The snippet's CRLF
// becomes the given line break, and a non-empty prefix and suffix wrap the selected lines first.
TEST(TextEdit, InsertTagAndInsertWithCaretMark) {
    struct TagCase {
        const char* Name;
        std::string Snippet, Prefix, Suffix, LineBreak, Before, After;
    };
    const std::vector<TagCase> cases = {
        {"the selection goes at the mark, the caret after it", "<b>|</b>", "", "", "\r\n", "a ^bold| c", "a <b>bold|</b> c"},
        {"no selection: the caret at the mark", "<i>|</i>", "", "", "\r\n", "x|y", "x<i>|</i>y"},
        {"no mark: appended, caret at the end", "<br>", "", "", "\r\n", "^sel|", "<br>sel|"},
        {"the snippet's line breaks become the page's", "<ul>\r\n|</ul>", "", "", "\n", "|", "<ul>\n|</ul>"},
        {"selected lines wrapped first", "<ul>\r\n|</ul>", "<li>", "</li>", "\n", "^a\nb|", "<ul>\n<li>a</li>\n<li>b</li>\n|</ul>"},
        {"empty snippet over no selection: nothing", "", "", "", "\r\n", "a|", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.Before,
                      [&](std::string_view t, TTextSelection s) {
                          return EditInsertTag(t, s, c.Snippet, c.Prefix, c.Suffix, c.LineBreak);
                      }),
                  c.After)
            << c.Name;
    // The selected "b" also goes at the mark, so "[|]" around "b" gives "[b|]".
    EXPECT_EQ(run("a ^b| c", [](std::string_view t, TTextSelection s) { return EditInsertWithCaretMark(t, s, "[|]", "\n"); }),
              "a [b|] c");
}

// Whole lines are indented only when the selection spans more than one line. With one line or no
// selection there is no edit, so Tab types a character. The caret ends at the start of the line
// after the last indented one.
TEST(TextEdit, IndentAndUnindentWholeLines) {
    struct IndentCase {
        const char* Name;
        TIndentStyle Style;
        bool Unindent;
        std::string Before, After;
    };
    // The outcomes below show the styles: spaces adds two blanks per step. With mixed, four
    // leading blanks become one tab and a tab becomes a tab and four blanks, so the whole
    // indentation is rewritten, not only prefixed.
    const TIndentStyle tabs{4, 0, true}, spaces{4, 2, false}, mixed{8, 4, true};
    const std::vector<IndentCase> cases = {
        {"two lines with tabs", tabs, false, "^one\r\nt|wo\r\nthree", "^\tone\r\n\ttwo\r\n|three"},
        {"and back", tabs, true, "^\tone\r\n\ttwo\r\n|three", "^one\r\ntwo\r\n|three"},
        {"selection ending at a line start leaves that line", tabs, false, "^a\nb\n|c", "^\ta\n\tb\n|c"},
        {"backward selection keeps its direction", tabs, false, "a|a\nb^b", "|\taa\n\tbb^"},
        {"empty lines are not indented", spaces, false, "^a\n\nb|", "^  a\n\n  b|"},
        {"spaces by the indent width", spaces, false, "^a\n  b|", "^  a\n    b|"},
        {"unindent below zero stops at zero", spaces, true, "^ a\nb\n   c|", "^a\nb\n c|"},
        {"indentation rewritten in tabs and spaces", mixed, false, "^    a\n\tb|", "^\ta\n\t    b|"},
        {"CR line breaks", tabs, false, "^a\rb|", "^\ta\r\tb|"},
        {"one line: Tab is a character", tabs, false, "^ab|c", "(none)"},
        {"no selection: nothing", tabs, false, "a\nb|", "(none)"},
        {"unindent of unindented lines: nothing", tabs, true, "^a\nb|", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.Before, [&](std::string_view t, TTextSelection s) { return EditIndent(t, s, c.Style, c.Unindent); }),
                  c.After)
            << c.Name;
}

// An opening bracket is typed together with its partner, with the caret between them and any
// selection replaced. The operation declines in front of the same closing partner, for plain
// characters and for closing brackets, and leaves those keys to the editor.
TEST(TextEdit, AutoBracketsTypeThePartner) {
    struct BracketCase {
        const char* Name;
        char Typed;
        std::string Before, After;
    };
    const std::vector<BracketCase> cases = {
        {"round", '(', "a|b", "a(|)b"},
        {"square at the start", '[', "|", "[|]"},
        {"curly before another closing", '{', "x|)", "x{|})"},
        {"angle", '<', "a|", "a<|>"},
        {"a selection is replaced", '(', "a^bc|d", "a(|)d"},
        {"before its own partner: typed as usual", '(', "f|)", "(none)"},
        {"a plain character: typed as usual", 'x', "a|", "(none)"},
        {"a closing bracket: typed as usual", ')', "a|", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.Before, [&](std::string_view t, TTextSelection s) { return EditTypeBracket(t, s, c.Typed); }), c.After)
            << c.Name;
}

// CaretAcrossLineEnd returns a new caret offset only when the move crosses a line break, and it
// treats CRLF as one break. With virtual space, Right inside a line also jumps to the next line's
// start, while Left declines.
TEST(TextEdit, AutoDownMovesTheCaretAcrossLineEnds) {
    struct MoveCase {
        const char* Name;
        TCaretMove Move;
        bool Virtual;
        std::string Before, After;
    };
    const std::vector<MoveCase> cases = {
        {"right at a line end: next line's start", TCaretMove::Right, false, "\tone|\r\ntwo", "\tone\r\n|two"},
        {"right after LF", TCaretMove::Right, false, "a|\nb", "a\n|b"},
        {"right after CR", TCaretMove::Right, false, "a|\rb", "a\r|b"},
        {"right within a line: the editor's own move", TCaretMove::Right, false, "a|b\nc", "(none)"},
        {"right in virtual space within the line", TCaretMove::Right, true, "a|b\nc", "ab\n|c"},
        {"right at the end of the text", TCaretMove::Right, false, "a\nb|", "(none)"},
        {"right onto an empty last line", TCaretMove::Right, false, "a|\n", "a\n|"},
        {"left at a line start: previous line's end", TCaretMove::Left, false, "one\r\n|two", "one|\r\ntwo"},
        {"left at a line start after CR", TCaretMove::Left, false, "one\r|two", "one|\rtwo"},
        {"left within a line", TCaretMove::Left, false, "one\nt|wo", "(none)"},
        {"left at the text's start", TCaretMove::Left, false, "|a", "(none)"},
        {"left in virtual space", TCaretMove::Left, true, "a\n|b", "(none)"},
    };
    for (const auto& c : cases) {
        const Marked m = parse(c.Before);
        const auto to = CaretAcrossLineEnd(m.Text, m.Sel.Caret, c.Move, c.Virtual);
        // The result is a bare offset, shown as an empty selection so only '|' renders.
        EXPECT_EQ(to ? render(m.Text, {*to, *to}) : std::string("(none)"), c.After) << c.Name;
    }
}

// The marker goes in at each line's indentation with a blank after it, and blank lines are left
// alone. If every non-blank line is already commented, the marker and its blank are removed;
// otherwise every line gets one more, so "// a" becomes "// // a". A line where the selection ends
// at its start is not touched.
TEST(TextEdit, ToggleLineCommentOnTheSelectedLines) {
    const std::vector<Case> cases = {
        {"the caret's line, caret keeps its text", "int |a;\nb;", "// int |a;\nb;"},
        {"back in, with the blank after it", "  // int |a;\nb;", "  int |a;\nb;"},
        {"at the indentation, blank lines left", "^  a\n\n\tb\n|c", "^  // a\n\n\t// b\n|c"},
        {"all commented: removed", "^// a\n//b\r\n|", "^a\nb\r\n|"},
        {"one not commented: all get one", "^// a\nb|", "^// // a\n// b|"},
        {"a line ending the selection at its start is left", "^a\n|b", "^// a\n|b"},
        {"only blank lines: nothing", "  |\n", "(none)"},
        {"caret in the indentation stays", " | x", " | // x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.Before, [](std::string_view t, TTextSelection s) { return EditToggleLineComment(t, s, "//"); }),
                  c.After)
            << c.Name;
    // An empty marker makes no edit.
    EXPECT_EQ(run("a|", [](std::string_view t, TTextSelection s) { return EditToggleLineComment(t, s, ""); }), "(none)");
    // A one-character marker works the same way as "//".
    EXPECT_EQ(run("^x\ny|", [](std::string_view t, TTextSelection s) { return EditToggleLineComment(t, s, "#"); }),
              "^# x\n# y|");
}
