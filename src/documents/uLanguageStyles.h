#pragma once
// How each built-in language is coloured: which lexer styles its text (one of the editor control's
// own lexers by name, or our own table-driven tokenizer), its keyword lists, and its colour
// attributes: each attribute names the lexer styles it paints and the colours a first run shows.
//
// Languages are addressed by their index in the full built-in list (THighlighterPosition::TableIndex),
// so hiding languages never changes what a language looks like.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/uFontRec.h"
#include "config/uHighlighterList.h"
#include "documents/uLexerStyles.h"

namespace penwick {

// The token rules of a language our own tokenizer colours.
struct TCustomSyntax {
    std::vector<std::string> LineComments;       // run to the end of the line, anywhere
    std::vector<std::string> LineStartComments;  // only as the first non-blank text of a line
    std::string Column1Comments;                 // characters that make a comment line in column 1
    std::vector<std::string> WordComments;       // whole words that start a line comment ("rem")
    std::vector<std::pair<std::string, std::string>> BlockComments;
    std::string Quotes = "\"'";
    char Escape = 0;
    bool MultiLineStrings = false;
    std::string Keywords;   // blank-separated
    std::string Keywords2;  // blank-separated: types, functions, commands
    bool CaseSensitive = false;
    std::string IdentChars;   // characters allowed in words besides letters, digits and "_"
    std::string VarPrefixes;  // characters that start a variable name ("$", "%")
    char Directive = 0;       // as the first non-blank character, makes the line a directive
    bool DollarHex = false;   // "$FF" is a number
    bool UnitSuffixes = false;  // letters after a number belong to it ("12px"), not to a word
    bool Links = false;       // colours URLs and mail addresses
    // Nothing carries over a line break: any line styled alone gets the styles a pass from the top
    // gives it, so only the lines shown ever need styling.
    bool LineLocal() const { return BlockComments.empty() && !MultiLineStrings; }
};

struct TAttrDef {
    std::string Name;
    std::vector<int> Styles;      // the styles it paints when the language stands alone
    std::vector<int> HtmlStyles;  // the styles it paints when embedded in an HTML document
    TColor Foreground = clNone;   // clNone: the editor's text colour
    TColor Background = clNone;   // clNone: the editor's background
    int StyleBits = 0;
};

struct TLanguageStyle {
    std::string Name;
    std::string Lexer;                  // the editor control's lexer; empty: our own tokenizer
    std::vector<std::string> Keywords;  // keyword sets of that lexer, in its order
    std::vector<std::pair<std::string, std::string>> Properties;
    TCustomSyntax Syntax;               // our own tokenizer's rules
    std::vector<TAttrDef> Attributes;
    bool Custom() const { return Lexer.empty(); }
};

// What a token is beyond its colour, decided by the name of the attribute that paints it: brackets
// and keywords inside a comment or a literal are prose, not structure.
enum class TTokenClass { Code, Comment, String };
TTokenClass AttributeTokenClass(std::string_view attributeName);

// The style of the built-in language at that table index (0..57); the plain-text style for an
// index outside the list.
const TLanguageStyle& LanguageStyle(int tableIndex);

// The text that starts a line comment in the language of that name ("//" for C, "#" for Python,
// ";" for INI files...): our own tokenizer's first line comment for a table-driven language, a
// fixed one per lexer otherwise. Empty for a language without line comments (HTML, CSS, XML) and
// for an unknown name.
std::string LineCommentOf(const std::string& languageName);

}  // namespace penwick
