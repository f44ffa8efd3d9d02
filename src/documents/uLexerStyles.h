#pragma once
// The style numbers the editor control's lexers give tokens, by name, one namespace per lexer in the
// order of its numbers; then the styles of our own tokenizer and the token kinds of the pair table.
// A lexer numbers its styles once and for all (a document saved with colours for style 5 means the
// same token next year), so these are fixed values, not a choice: a name says what the lexer paints
// with that number, whichever attribute of ours colours it.
namespace penwick::lexstyle {

// The C-family lexer ("cpp"): C, C++, C#, Java, JavaScript alone, IDL, resource scripts, DOT,
// Modelica. The COBOL lexer ("COBOL") paints with these same numbers.
namespace cpp {
enum : int {
    Default                = 0,
    Comment                = 1,
    CommentLine            = 2,
    CommentDoc             = 3,
    Number                 = 4,
    Word                   = 5,   // the first keyword list
    String                 = 6,
    Character              = 7,
    Uuid                   = 8,
    Preprocessor           = 9,
    Operator               = 10,
    Identifier             = 11,
    StringEol              = 12,  // a string the line ends inside
    Verbatim               = 13,
    Regex                  = 14,
    CommentLineDoc         = 15,
    Word2                  = 16,  // the second keyword list
    CommentDocKeyword      = 17,
    CommentDocKeywordError = 18,
    GlobalClass            = 19,
    StringRaw              = 20,
    TripleVerbatim         = 21,
    HashQuotedString       = 22,
    PreprocessorComment    = 23,
    PreprocessorCommentDoc = 24,
    EscapeSequence         = 27,
};
}  // namespace cpp

// The document lexer ("hypertext"): the HTML around everything, then each embedded language in its
// own block of styles. The XML lexer ("xml") is the same lexer in XML mode and paints with these
// numbers too (see `xml` below).
namespace html {
enum : int {
    Default               = 0,
    Tag                   = 1,
    TagUnknown            = 2,
    Attribute             = 3,
    AttributeUnknown      = 4,
    Number                = 5,
    DoubleString          = 6,
    SingleString          = 7,
    Other                 = 8,   // "=", "/" and the like inside a tag
    Comment               = 9,
    Entity                = 10,
    TagEnd                = 11,
    XmlStart              = 12,
    XmlEnd                = 13,
    Script                = 14,  // the boundary of a client script
    Asp                   = 15,  // "<%" ... "%>"
    AspAt                 = 16,  // "<%@"
    Cdata                 = 17,
    Question              = 18,  // "<?" ... "?>" of a PHP part
    Value                 = 19,
    XcComment             = 20,
    SgmlDefault           = 21,
    SgmlCommand           = 22,
    SgmlFirstParam        = 23,
    SgmlDoubleString      = 24,
    SgmlSimpleString      = 25,
    SgmlError             = 26,
    SgmlSpecial           = 27,
    SgmlEntity            = 28,
    SgmlComment           = 29,
    SgmlFirstParamComment = 30,
    SgmlBlockDefault      = 31,
};
}  // namespace html

// JavaScript inside a document: client scripts from 40, server scripts (ASP) from 55, same order.
namespace htmlJs {
enum : int {
    Start        = 0,
    Default      = 1,
    Comment      = 2,
    CommentLine  = 3,
    CommentDoc   = 4,
    Number       = 5,
    Word         = 6,   // any word not in the keyword list
    Keyword      = 7,   // a word of the keyword list
    DoubleString = 8,
    SingleString = 9,
    Symbols      = 10,
    StringEol    = 11,
    Regex        = 12,
};
inline constexpr int kClient = 40, kServer = 55;
}  // namespace htmlJs

// VBScript inside a document: client scripts from 70, server scripts (ASP) from 80, same order.
namespace htmlVb {
enum : int {
    Start       = 0,
    Default     = 1,
    CommentLine = 2,
    Number      = 3,
    Word        = 4,  // a word of the keyword list
    String      = 5,
    Identifier  = 6,
    StringEol   = 7,
};
inline constexpr int kClient = 70, kServer = 80;
}  // namespace htmlVb

// The start of a Python part inside a document.
inline constexpr int kHtmlPythonStart = 90;

// PHP inside a document.
namespace php {
enum : int {
    Default        = 118,
    DoubleString   = 119,
    SingleString   = 120,
    Word           = 121,
    Number         = 122,
    Variable       = 123,
    Comment        = 124,
    CommentLine    = 125,
    StringVariable = 126,  // a variable inside a double-quoted string
    Operator       = 127,
};
}  // namespace php

// The XML lexer is the document lexer in XML mode: same numbers, no scripts.
namespace xml = html;

// The other lexers, in the alphabetical order of their namespaces.

// The assembler lexer ("asm").
namespace assembler {
enum : int {
    Default          = 0,
    Comment          = 1,
    Number           = 2,
    String           = 3,
    Operator         = 4,
    Identifier       = 5,
    CpuInstruction   = 6,   // the first keyword list
    MathInstruction  = 7,   // the floating-point instructions
    Register         = 8,
    Directive        = 9,
    DirectiveOperand = 10,
    CommentBlock     = 11,
    Character        = 12,
    StringEol        = 13,
    ExtInstruction   = 14,  // the extended instruction list
    CommentDirective = 15,
};
}  // namespace assembler

// The Baan lexer ("baan").
namespace baan {
enum : int {
    Default      = 0,
    Comment      = 1,
    CommentDoc   = 2,
    Number       = 3,
    Word         = 4,   // the first keyword list
    String       = 5,
    Preprocessor = 6,
    Operator     = 7,
    Identifier   = 8,
    StringEol    = 9,
    Word2        = 10,  // the second to ninth keyword lists
    Word3        = 11,
    Word4        = 12,
    Word5        = 13,
    Word6        = 14,
    Word7        = 15,
    Word8        = 16,
    Word9        = 17,
    TableDef     = 18,
    TableSql     = 19,
    Function     = 20,
    DomainDef    = 21,
    FunctionDef  = 22,  // the name after "function"
    ObjectDef    = 23,
    DefineDef    = 24,
};
}  // namespace baan

// The style sheet lexer ("css").
namespace css {
enum : int {
    Default               = 0,
    Tag                   = 1,   // an element selector
    Class                 = 2,
    PseudoClass           = 3,
    UnknownPseudoClass    = 4,
    Operator              = 5,
    Identifier            = 6,   // a property of the first keyword list
    UnknownIdentifier     = 7,   // a property of no list
    Value                 = 8,
    Comment               = 9,
    Id                    = 10,
    Important             = 11,
    Directive             = 12,  // "@import" and the like
    DoubleString          = 13,
    SingleString          = 14,
    Identifier2           = 15,  // a property of the third keyword list
    Attribute             = 16,
    Identifier3           = 17,  // a property of the fourth keyword list
    PseudoElement         = 18,
    ExtendedIdentifier    = 19,
    ExtendedPseudoClass   = 20,
    ExtendedPseudoElement = 21,
    Media                 = 22,
    Variable              = 23,
};
}  // namespace css

// The Eiffel lexer ("eiffel").
namespace eiffel {
enum : int {
    Default     = 0,
    CommentLine = 1,
    Number      = 2,
    Word        = 3,
    String      = 4,
    Character   = 5,
    Operator    = 6,
    Identifier  = 7,
    StringEol   = 8,
};
}  // namespace eiffel

// The xBase lexer ("flagship"), used for Clipper.
namespace flagship {
enum : int {
    Default                = 0,
    Comment                = 1,
    CommentLine            = 2,
    CommentDoc             = 3,
    CommentLineDoc         = 4,
    CommentDocKeyword      = 5,
    CommentDocKeywordError = 6,
    Keyword                = 7,   // the first to fourth keyword lists
    Keyword2               = 8,
    Keyword3               = 9,
    Keyword4               = 10,
    Number                 = 11,
    String                 = 12,
    Preprocessor           = 13,
    Operator               = 14,
    Identifier             = 15,
    Date                   = 16,
    StringEol              = 17,
    Constant               = 18,
    WordOperator           = 19,  // ".and." and the like
    DisabledCode           = 20,
};
}  // namespace flagship

// The fixed-form Fortran lexer ("f77").
namespace fortran {
enum : int {
    Default      = 0,
    Comment      = 1,
    Number       = 2,
    String1      = 3,   // single-quoted
    String2      = 4,   // double-quoted
    StringEol    = 5,
    Operator     = 6,
    Identifier   = 7,
    Word         = 8,   // the first to third keyword lists
    Word2        = 9,
    Word3        = 10,
    Preprocessor = 11,
    Operator2    = 12,  // ".and." and the like
    Label        = 13,
    Continuation = 14,  // the continuation mark in column 6
};
}  // namespace fortran

// The Haskell lexer ("haskell").
namespace haskell {
enum : int {
    Default               = 0,
    Identifier            = 1,
    Keyword               = 2,
    Number                = 3,
    String                = 4,
    Character             = 5,
    Class                 = 6,
    Module                = 7,
    Capital               = 8,   // a capitalised name: a type or constructor
    Data                  = 9,
    Import                = 10,
    Operator              = 11,
    Instance              = 12,
    CommentLine           = 13,
    CommentBlock          = 14,  // block comments, by nesting depth
    CommentBlock2         = 15,
    CommentBlock3         = 16,
    Pragma                = 17,
    Preprocessor          = 18,
    StringEol             = 19,
    ReservedOperator      = 20,
    LiterateComment       = 21,
    LiterateCodeDelimiter = 22,
};
}  // namespace haskell

// The installer script lexer ("inno").
namespace inno {
enum : int {
    Default         = 0,
    Comment         = 1,
    Keyword         = 2,
    Parameter       = 3,
    Section         = 4,
    Preprocessor    = 5,
    InlineExpansion = 6,
    CommentPascal   = 7,   // inside the code section
    KeywordPascal   = 8,
    KeywordUser     = 9,
    StringDouble    = 10,
    StringSingle    = 11,
    Identifier      = 12,
};
}  // namespace inno

// The KiXtart lexer ("kix").
namespace kix {
enum : int {
    Default       = 0,
    Comment       = 1,
    String1       = 2,
    String2       = 3,
    Number        = 4,
    Variable      = 5,
    Macro         = 6,
    Keyword       = 7,
    Function      = 8,
    Operator      = 9,
    CommentStream = 10,
    Identifier    = 31,
};
}  // namespace kix

// The TeX lexer ("latex").
namespace latex {
enum : int {
    Default       = 0,
    Command       = 1,
    Tag           = 2,   // the name of an environment
    Math          = 3,
    Comment       = 4,
    Tag2          = 5,
    Math2         = 6,
    Comment2      = 7,
    Verbatim      = 8,
    ShortCommand  = 9,
    Special       = 10,
    CommandOption = 11,
    Error         = 12,
};
}  // namespace latex

// The Modula-3 lexer ("modula").
namespace modula {
enum : int {
    Default          = 0,
    Comment          = 1,
    DocComment       = 2,
    DocKeyword       = 3,
    Keyword          = 4,
    Reserved         = 5,   // the second keyword list
    Number           = 6,
    BaseNumber       = 7,
    Float            = 8,
    String           = 9,
    StringSpecial    = 10,  // an escape inside a string
    Character        = 11,
    CharacterSpecial = 12,
    Procedure        = 13,
    Pragma           = 14,
    PragmaKeyword    = 15,
    Operator         = 16,
    BadString        = 17,
};
}  // namespace modula

// The installer script lexer ("nsis").
namespace nsis {
enum : int {
    Default          = 0,
    Comment          = 1,
    StringDouble     = 2,
    StringLeftQuote  = 3,
    StringRightQuote = 4,
    Function         = 5,   // the first keyword list
    Variable         = 6,
    Label            = 7,
    UserDefined      = 8,
    SectionDef       = 9,
    SubSectionDef    = 10,
    IfDefineDef      = 11,
    MacroDef         = 12,
    StringVariable   = 13,  // a variable inside a string
    Number           = 14,
    SectionGroup     = 15,
    PageEx           = 16,
    FunctionDef      = 17,
    CommentBox       = 18,
};
}  // namespace nsis

// The Pascal lexer ("pascal").
namespace pascal {
enum : int {
    Default       = 0,
    Identifier    = 1,
    Comment       = 2,   // "{ }"
    Comment2      = 3,   // "(* *)"
    CommentLine   = 4,
    Preprocessor  = 5,
    Preprocessor2 = 6,
    Number        = 7,
    HexNumber     = 8,
    Word          = 9,
    String        = 10,
    StringEol     = 11,
    Character     = 12,
    Operator      = 13,
    Asm           = 14,
};
}  // namespace pascal

// The Perl lexer ("perl").
namespace perl {
enum : int {
    Default                   = 0,
    Error                     = 1,
    CommentLine               = 2,
    Pod                       = 3,
    Number                    = 4,
    Word                      = 5,
    String                    = 6,
    Character                 = 7,
    Punctuation               = 8,
    Preprocessor              = 9,
    Operator                  = 10,
    Identifier                = 11,
    Scalar                    = 12,
    Array                     = 13,
    Hash                      = 14,
    SymbolTable               = 15,
    VariableIndexer           = 16,
    Regex                     = 17,
    RegexSubstitution         = 18,
    LongQuote                 = 19,
    Backticks                 = 20,
    DataSection               = 21,
    HereDelimiter             = 22,
    HereQ                     = 23,  // here documents: single-quoted, interpolating, command
    HereQq                    = 24,
    HereQx                    = 25,
    StringQ                   = 26,  // q, qq, qx, qr and qw quotes
    StringQq                  = 27,
    StringQx                  = 28,
    StringQr                  = 29,
    StringQw                  = 30,
    PodVerbatim               = 31,
    SubPrototype              = 40,
    FormatIdentifier          = 41,
    Format                    = 42,
    StringVariable            = 43,  // a variable inside an interpolating quote of each kind
    Translation               = 44,
    RegexVariable             = 54,
    RegexSubstitutionVariable = 55,
    BackticksVariable         = 57,
    HereQqVariable            = 61,
    HereQxVariable            = 62,
    StringQqVariable          = 64,
    StringQxVariable          = 65,
    StringQrVariable          = 66,
};
}  // namespace perl

// The Progress lexer ("abl").
namespace progress {
enum : int {
    Default      = 0,
    Number       = 1,
    Word         = 2,
    String       = 3,
    Character    = 4,
    Preprocessor = 5,
    Operator     = 6,
    Identifier   = 7,
    Block        = 8,   // a word that opens a block
    End          = 9,
    Comment      = 10,
    TaskMarker   = 11,
    CommentLine  = 12,
};
}  // namespace progress

// The settings file lexer ("props").
namespace props {
enum : int {
    Default      = 0,
    Comment      = 1,
    Section      = 2,
    Assignment   = 3,  // "=" or ":"
    DefaultValue = 4,  // a line starting with "@"
    Key          = 5,
};
}  // namespace props

// The Python lexer ("python").
namespace python {
enum : int {
    Default       = 0,
    CommentLine   = 1,
    Number        = 2,
    String        = 3,
    Character     = 4,
    Word          = 5,
    Triple        = 6,
    TripleDouble  = 7,
    ClassName     = 8,
    DefName       = 9,
    Operator      = 10,
    Identifier    = 11,
    CommentBlock  = 12,
    StringEol     = 13,
    Word2         = 14,
    Decorator     = 15,
    FString       = 16,
    FCharacter    = 17,
    FTriple       = 18,
    FTripleDouble = 19,
};
}  // namespace python

// The R lexer ("r").
namespace r {
enum : int {
    Default      = 0,
    Comment      = 1,
    Keyword      = 2,
    BaseKeyword  = 3,
    OtherKeyword = 4,
    Number       = 5,
    String       = 6,
    String2      = 7,
    Operator     = 8,
    Identifier   = 9,
    Infix        = 10,
    InfixEol     = 11,
};
}  // namespace r

// The Ruby lexer ("ruby").
namespace ruby {
enum : int {
    Default          = 0,
    Error            = 1,
    CommentLine      = 2,
    Pod              = 3,
    Number           = 4,
    Word             = 5,
    String           = 6,
    Character        = 7,
    ClassName        = 8,
    DefName          = 9,
    Operator         = 10,
    Identifier       = 11,
    Regex            = 12,
    Global           = 13,
    Symbol           = 14,  // ":name"
    ModuleName       = 15,
    InstanceVariable = 16,
    ClassVariable    = 17,
    Backticks        = 18,
    DataSection      = 19,
    HereDelimiter    = 20,
    HereQ            = 21,
    HereQq           = 22,
    HereQx           = 23,
    StringQ          = 24,
    StringQq         = 25,
    StringQx         = 26,
    StringQr         = 27,
    StringQw         = 28,
    WordDemoted      = 29,  // a keyword used as a modifier ("if" after a statement)
    Stdin            = 30,
    Stdout           = 31,
    Stderr           = 40,
};
}  // namespace ruby

// The shell script lexer ("bash").
namespace shell {
enum : int {
    Default       = 0,
    Error         = 1,
    CommentLine   = 2,
    Number        = 3,
    Word          = 4,
    String        = 5,
    Character     = 6,
    Operator      = 7,
    Identifier    = 8,
    Scalar        = 9,   // "$name"
    Parameter     = 10,  // "${...}"
    Backticks     = 11,
    HereDelimiter = 12,
    HereQ         = 13,
};
}  // namespace shell

// The Standard ML lexer ("SML").
namespace sml {
enum : int {
    Default    = 0,
    Identifier = 1,
    TagName    = 2,
    Keyword    = 3,
    Keyword2   = 4,
    Keyword3   = 5,
    LineNumber = 6,
    Operator   = 7,
    Number     = 8,
    Character  = 9,
    String     = 11,
    Comment    = 12,
    Comment1   = 13,
    Comment2   = 14,
    Comment3   = 15,
};
}  // namespace sml

// The SQL lexer ("sql").
namespace sql {
enum : int {
    Default                = 0,
    Comment                = 1,
    CommentLine            = 2,
    CommentDoc             = 3,
    Number                 = 4,
    Word                   = 5,
    String                 = 6,
    Character              = 7,
    SqlPlus                = 8,
    SqlPlusPrompt          = 9,
    Operator               = 10,
    Identifier             = 11,
    SqlPlusComment         = 13,
    CommentLineDoc         = 15,
    Word2                  = 16,
    CommentDocKeyword      = 17,
    CommentDocKeywordError = 18,
    User1                  = 19,
    User2                  = 20,
    User3                  = 21,
    User4                  = 22,
    QuotedIdentifier       = 23,
    QOperator              = 24,
};
}  // namespace sql

// The Tcl lexer ("tcl").
namespace tcl {
enum : int {
    Default           = 0,
    Comment           = 1,
    CommentLine       = 2,
    Number            = 3,
    WordInQuote       = 4,
    InQuote           = 5,
    Operator          = 6,
    Identifier        = 7,
    Substitution      = 8,   // "$name"
    SubstitutionBrace = 9,
    Modifier          = 10,
    Expand            = 11,
    Word              = 12,  // the first to eighth keyword lists
    Word2             = 13,
    Word3             = 14,
    Word4             = 15,
    Word5             = 16,
    Word6             = 17,
    Word7             = 18,
    Word8             = 19,
    CommentBox        = 20,
    BlockComment      = 21,
};
}  // namespace tcl

// The Basic lexers ("vb", "vbscript").
namespace vb {
enum : int {
    Default      = 0,
    Comment      = 1,
    Number       = 2,
    Keyword      = 3,
    String       = 4,
    Preprocessor = 5,
    Operator     = 6,
    Identifier   = 7,
    Date         = 8,
    StringEol    = 9,
    Keyword2     = 10,
    Keyword3     = 11,
    Keyword4     = 12,
    Constant     = 13,
    Asm          = 14,
    Label        = 15,
    Error        = 16,
    HexNumber    = 17,
    BinNumber    = 18,
    CommentBlock = 19,
    DocLine      = 20,
    DocBlock     = 21,
    DocKeyword   = 22,
};
}  // namespace vb

// The pair table's token kinds (uMatchPairs): a row pairs only tokens of its own kind, so a
// keyword never pairs with a bracket or a string of the same text. The view takes a token's kind from
// the table's row for its text; the numbers only need to differ within one language.
namespace pairkind {

// Pascal: keywords and brackets.
namespace pascal {
enum : int {
    Keyword = 3,
    Symbol  = 8,
};
}  // namespace pascal

// C, C++, C# and Java. No row has the String kind: a bracket inside a string never pairs.
namespace cpp {
enum : int {
    Keyword = 4,
    String  = 5,
    Symbol  = 9,
};
}  // namespace cpp

// JavaScript, and the scripts inside a document.
namespace js {
enum : int {
    Keyword = 2,
    Symbol  = 7,
};
}  // namespace js

// Visual Basic.
namespace vb {
enum : int {
    Keyword = 2,
    Symbol  = 7,
};
}  // namespace vb

// Style sheets, and the style parts of a document.
namespace css {
enum : int {
    Symbol = 6,
};
}  // namespace css

// The tags of a document: a table's parts each a kind of their own, so that a cell never closes a
// row; every other tag shares one kind.
namespace html {
enum : int {
    Tag          = 4,
    Anchor       = 12,
    TableCell    = 14,
    TableRow     = 15,
    Table        = 16,
    TableHeading = 17,
};
}  // namespace html

}  // namespace pairkind

}  // namespace penwick::lexstyle

namespace penwick {

// The styles our own tokenizer (TCustomTokenizer) gives, for the languages no lexer colours.
enum TCustomStyle : int {
    csDefault   = 0,
    csComment   = 1,
    csString    = 2,
    csNumber    = 3,
    csKeyword   = 4,
    csKeyword2  = 5,   // types, functions, commands
    csSymbol    = 6,
    csDirective = 7,
    csVariable  = 8,
    csLink      = 9,   // a URL or mail address
    csCount     = 10,
};

}  // namespace penwick
