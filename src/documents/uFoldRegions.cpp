/*
 * Fills the fold table of a language, chosen by its name: which texts open and close a foldable
 * block and which strings and comments hide them. The helpers chars, word and text build single
 * regions, while cFamily, javascript, html and php fill whole tables. In HTML, script and style
 * blocks carry one shared JavaScript table as their inner table, and PHP starts from HTML and adds
 * a "<?" block with its own inner table. The scanner built from these tables sorts tokens longest
 * first, so the order of the entries in a list does not decide which of them matches.
 */
#include "documents/uFoldRegions.h"

namespace penwick {

namespace {

using K = TFoldRegionKind;
using S = TSkipKind;

// Plain characters: they match anywhere, even inside a word.
TFoldRegion chars(const char* open, const char* close) { return {open, close, K::Character, false, nullptr}; }
TFoldRegion word(const char* open, const char* close) { return {open, close, K::Keyword, true, nullptr}; }
// Not whole words: "<script" matches even where a word character follows it.
TFoldRegion text(const char* open, const char* close, std::shared_ptr<const TFoldRegions> inner = nullptr) {
    return {open, close, K::Keyword, false, std::move(inner)};
}

void cFamily(TFoldRegions& r) {
    r.CaseSensitive = true;
    r.Regions = {chars("{", "}"), word("case", "break"), word("/*", "*/")};
    // Only double-quoted strings honour a backslash escape here.
    r.Skips = {{"//", "", S::Line, 0}, {"/*", "*/", S::Comment, 0}, {"\"", "\"", S::Line, '\\'}, {"'", "'", S::Line, 0}};
}

void javascript(TFoldRegions& r) {
    r.CaseSensitive = true;
    r.Regions = {chars("{", "}")};
    r.Skips = {{"//", "", S::Line, 0}, {"/*", "*/", S::Comment, 0}, {"\"", "\"", S::Line, 0}};
}

std::shared_ptr<const TFoldRegions> javascriptRegions() {
    auto r = std::make_shared<TFoldRegions>();
    javascript(*r);
    return r;
}

void html(TFoldRegions& r) {
    r.CaseSensitive = false;
    // The script and style blocks share this one table; the scanner gives each of them its own
    // closing as the enclosing closing.
    const auto script = javascriptRegions();
    // As a whole word "<p" does not match the start of "<pre", since "r" continues the word.
    r.Regions = {word("<html", "</html>"),   word("<table", "</table>"), word("<tr", "</tr>"),
                 word("<td", "</td>"),       word("<ul", "</ul>"),       word("<ol", "</ol>"),
                 word("<div", "</div>"),     word("<pre", "</pre>"),     word("<body", "</body>"),
                 word("<center", "</center>"), word("<head", "</head>"), word("<p", "</p>"),
                 text("<script", "</script>", script), text("<style", "</style>", script)};
    r.Skips = {{"'", "'", S::Line, 0}, {"\"", "\"", S::Line, 0}, {"<!--", "-->", S::Comment, 0}};
}

void php(TFoldRegions& r) {
    // PHP is HTML with one more region, so PHP's tables are case-insensitive.
    html(r);
    auto code = std::make_shared<TFoldRegions>();
    code->CaseSensitive = false;
    code->Regions = {word("/*", "*/"), chars("{", "}")};
    code->Skips = {{"\"", "\"", S::Line, '\\'}, {"'", "'", S::Line, 0}, {"#", "", S::Line, 0},
                   {"//", "", S::Line, 0},      {"/*", "*/", S::Comment, 0}};
    r.Regions.push_back(text("<?", "?>", code));
}

}  // namespace

void LoadFoldRegions(TFoldRegions& r, const std::string& name) {
    // Clear leaves CaseSensitive false, so every branch that does not set it (Pascal, the
    // assemblers, Foxpro, Visual Basic, NSIS, Text) compares keywords without regard to case.
    r.Clear();
    if (name == "Pascal File") {
        // Three openers share the one closing "end": each "end" closes the nearest of them still
        // open.
        r.Regions = {word("begin", "end"), word("try", "end"), word("case", "end"), word("repeat", "until")};
        // In Pascal "{" opens a comment, not a block.
        r.Skips = {{"'", "'", S::String, 0}, {"(*", "*)", S::Comment, 0}, {"{", "}", S::Comment, 0}, {"//", "", S::Line, 0}};
    } else if (name == "C++ File" || name == "Haskell C++" || name == "ActionScript File" ||
               name == "DOT Graph Drawing Description" || name == "Java File") {
        cFamily(r);
    } else if (name == "C# File") {
        cFamily(r);
        r.Regions.push_back(word("#region", "#endregion"));
    } else if (name == "HTML Document") {
        html(r);
    } else if (name == "PHP File") {
        php(r);
    } else if (name == "Javascript File") {
        javascript(r);
    } else if (name == "Cascading Stylesheet" || name == "Vrml97/X3D World") {
        r.CaseSensitive = true;
        r.Regions = {chars("{", "}")};
        r.Skips = {{"//", "", S::Line, 0}};
    } else if (name == "AWK File" || name == "Modula-3 File") {
        r.CaseSensitive = true;
        r.Regions = {word("BEGIN", "END")};
        r.Skips = {{"\"", "\"", S::Line, 0}};
    } else if (name == "TeX File") {
        r.CaseSensitive = true;
        r.Regions = {word("\\begin", "\\end")};
    } else if (name == "Perl File") {
        r.CaseSensitive = true;
        r.Regions = {chars("{", "}"), word("case", "break"), word("/*", "*/")};
        r.Skips = {{"\"", "\"", S::String, '\\'}, {"'", "'", S::String, '\\'}, {"#", "", S::Line, 0},
                   {"//", "", S::Line, 0},        {"/*", "*/", S::Comment, 0}};
    } else if (name == "x86 Assembly File" || name == "68HC11 Assembler") {
        // The blank in "code segment" matches any run of blanks and tabs.
        r.Regions = {word("code segment", "code end")};
        r.Skips = {{";", "", S::Line, 0}};
    } else if (name == "Foxpro File") {
        r.Regions = {word("if", "endif"), word("for", "endfor"), word("do case", "endcase")};
        r.Skips = {{"'", "'", S::Line, 0}, {"\"", "\"", S::Line, 0}, {"&", "", S::Line, 0}};
    } else if (name == "Text File") {
        // Plain text folds on brackets only and has no skips, so quotes hide nothing.
        r.Regions = {chars("{", "}"), chars("(", ")"), chars("[", "]")};
    } else if (name == "Visual Basic File") {
        r.Regions = {word("type", "end type"), word("sub", "end sub"),   word("function", "end function"),
                     word("if", "end if"),     word("for", "next"),      word("do", "until"),
                     word("select", "end select")};
        // A lone "'" with an empty Close runs to the end of the line, as does "rem"; "rem" must
        // stand as a whole word to count.
        r.Skips = {{"\"", "\"", S::Line, '\\'}, {"'", "", S::Line, 0}, {"rem", "", S::Line, 0}};
    } else if (name == "NSIS Script") {
        r.Regions = {word("function", "functionend"), word("section", "sectionend")};
        r.Skips = {{";", "", S::Line, 0}, {"\"", "\"", S::Line, 0}};
    }
}

}  // namespace penwick
