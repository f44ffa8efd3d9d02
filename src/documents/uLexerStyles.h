#pragma once
// The style numbers the editor control's lexers give tokens, by name, for the lexers whose numbers
// our colour tables spell out by name. A lexer numbers its styles once and for all (a document saved
// with colours for style 5 means the same token next year), so these are fixed values, not a choice.
// Our own tokenizer's styles are TCustomStyle (uLanguageStyles.h).
namespace penwick::lexstyle {

// The C-family lexer ("cpp"): C, C++, C#, Java, JavaScript alone, IDL, resource scripts, ...
namespace cpp {
enum : int {
    Default = 0,
    Comment = 1,
    CommentLine = 2,
    CommentDoc = 3,
    Number = 4,
    Word = 5,  // the first keyword list
    String = 6,
    Character = 7,
    Uuid = 8,
    Preprocessor = 9,
    Operator = 10,
    Identifier = 11,
    StringEol = 12,  // a string the line ends inside
    Verbatim = 13,
    Regex = 14,
    CommentLineDoc = 15,
    Word2 = 16,  // the second keyword list
    CommentDocKeyword = 17,
    CommentDocKeywordError = 18,
    GlobalClass = 19,
    StringRaw = 20,
    TripleVerbatim = 21,
    HashQuotedString = 22,
    PreprocessorComment = 23,
    PreprocessorCommentDoc = 24,
    EscapeSequence = 27,
};
}  // namespace cpp

// The document lexer ("hypertext"): the HTML around everything, then each embedded language in its
// own block of styles.
namespace html {
enum : int {
    Default = 0,
    Tag = 1,
    TagUnknown = 2,
    Attribute = 3,
    AttributeUnknown = 4,
    Number = 5,
    DoubleString = 6,
    SingleString = 7,
    Other = 8,  // "=", "/" and the like inside a tag
    Comment = 9,
    Entity = 10,
    TagEnd = 11,
    XmlStart = 12,
    XmlEnd = 13,
    Script = 14,  // the boundary of a client script
    Asp = 15,     // "<%" ... "%>"
    AspAt = 16,   // "<%@"
    Cdata = 17,
    Question = 18,  // "<?" ... "?>" of a PHP part
    Value = 19,
    XcComment = 20,
    SgmlDefault = 21,
    SgmlCommand = 22,
    SgmlFirstParam = 23,
    SgmlDoubleString = 24,
    SgmlSimpleString = 25,
    SgmlError = 26,
    SgmlSpecial = 27,
    SgmlEntity = 28,
    SgmlComment = 29,
    SgmlFirstParamComment = 30,
    SgmlBlockDefault = 31,
};
}  // namespace html

// JavaScript inside a document: client scripts from 40, server scripts (ASP) from 55, same order.
namespace htmlJs {
enum : int {
    Start = 0,
    Default = 1,
    Comment = 2,
    CommentLine = 3,
    CommentDoc = 4,
    Number = 5,
    Word = 6,     // any word not in the keyword list
    Keyword = 7,  // a word of the keyword list
    DoubleString = 8,
    SingleString = 9,
    Symbols = 10,
    StringEol = 11,
    Regex = 12,
};
inline constexpr int kClient = 40, kServer = 55;
}  // namespace htmlJs

// VBScript inside a document: client scripts from 70, server scripts (ASP) from 80, same order.
namespace htmlVb {
enum : int {
    Start = 0,
    Default = 1,
    CommentLine = 2,
    Number = 3,
    Word = 4,  // a word of the keyword list
    String = 5,
    Identifier = 6,
    StringEol = 7,
};
inline constexpr int kClient = 70, kServer = 80;
}  // namespace htmlVb

// The start of a Python part inside a document.
inline constexpr int kHtmlPythonStart = 90;

// PHP inside a document.
namespace php {
enum : int {
    Default = 118,
    DoubleString = 119,
    SingleString = 120,
    Word = 121,
    Number = 122,
    Variable = 123,
    Comment = 124,
    CommentLine = 125,
    StringVariable = 126,  // a variable inside a double-quoted string
    Operator = 127,
};
}  // namespace php

}  // namespace penwick::lexstyle
