#include "documents/uLanguageStyles.h"

#include <array>

#include "documents/uLexerStyles.h"

namespace penwick {

namespace {

// Colours as 0x00BBGGRR.
constexpr TColor kGreen = 0x008000, kTeal = 0x808000, kOlive = 0x008080, kPurple = 0x800080, kGray = 0x808080,
                 kBlue = 0xFF0000, kLime = 0x00FF00, kNavy = 0x800000, kMaroon = 0x000080, kRed = 0x0000FF;
// What a language gets where nothing else is said: readable on a light background.
constexpr TColor kComment = 0x008000, kString = 0x1515A3, kNumber = 0x808000, kKeyword = 0x800000,
                 kKeyword2 = 0x800080, kDirective = 0x0060A0, kVariable = 0x13458B, kTag = 0x800000;
constexpr int B = fsBoldBit, I = fsItalicBit, U = fsUnderlineBit;

namespace C = lexstyle::cpp;
namespace H = lexstyle::html;
namespace P = lexstyle::php;
// A style of a script language inside a document: its block's first style plus its number there.
constexpr int jsIn(int block, int style) { return block + style; }
constexpr int vbIn(int block, int style) { return block + style; }
using lexstyle::htmlJs::kClient;
using lexstyle::htmlJs::kServer;
namespace HJ = lexstyle::htmlJs;
namespace HB = lexstyle::htmlVb;
// The other lexers' styles, one alias per lexer.
namespace Abl = lexstyle::progress;
namespace Asm = lexstyle::assembler;
namespace Baan = lexstyle::baan;
namespace Css = lexstyle::css;
namespace Eiffel = lexstyle::eiffel;
namespace F77 = lexstyle::fortran;
namespace Hs = lexstyle::haskell;
namespace Ini = lexstyle::props;
namespace Inno = lexstyle::inno;
namespace Kix = lexstyle::kix;
namespace M3 = lexstyle::modula;
namespace Nsis = lexstyle::nsis;
namespace Pas = lexstyle::pascal;
namespace Pl = lexstyle::perl;
namespace Py = lexstyle::python;
namespace R = lexstyle::r;
namespace Rb = lexstyle::ruby;
namespace Sh = lexstyle::shell;
namespace Sml = lexstyle::sml;
namespace Sql = lexstyle::sql;
namespace Tcl = lexstyle::tcl;
namespace Tex = lexstyle::latex;
namespace Vb = lexstyle::vb;
namespace X = lexstyle::xml;
namespace Xbase = lexstyle::flagship;

TAttrDef A(std::string name, std::vector<int> styles, TColor fg, int bits = 0, TColor bg = clNone,
           std::vector<int> html = {}) {
    return TAttrDef{std::move(name), std::move(styles), std::move(html), fg, bg, bits};
}

// The attributes of our own tokenizer, each colour given (clNone keeps the editor's).
std::vector<TAttrDef> customAttrs(TColor comment = kComment, int commentBits = I, TColor string = kString,
                                  int stringBits = 0, TColor number = kNumber, int numberBits = 0,
                                  TColor keyword = kKeyword, int keywordBits = B, TColor keyword2 = kKeyword2,
                                  int keyword2Bits = 0) {
    return {A("Comment", {csComment}, comment, commentBits),
            A("String", {csString}, string, stringBits),
            A("Number", {csNumber}, number, numberBits),
            A("Keyword", {csKeyword}, keyword, keywordBits),
            A("Keyword 2", {csKeyword2}, keyword2, keyword2Bits),
            A("Symbol", {csSymbol}, clNone),
            A("Directive", {csDirective}, kDirective),
            A("Variable", {csVariable}, kVariable),
            A("Link", {csLink}, kBlue, U)};
}

TLanguageStyle custom(std::string name, TCustomSyntax syntax, std::vector<TAttrDef> attrs = customAttrs()) {
    TLanguageStyle s;
    s.Name = std::move(name);
    s.Syntax = std::move(syntax);
    s.Attributes = std::move(attrs);
    return s;
}

TLanguageStyle lexer(std::string name, std::string lexerName, std::vector<std::string> keywords,
                     std::vector<TAttrDef> attrs, std::vector<std::pair<std::string, std::string>> props = {}) {
    TLanguageStyle s;
    s.Name = std::move(name);
    s.Lexer = std::move(lexerName);
    s.Keywords = std::move(keywords);
    s.Attributes = std::move(attrs);
    s.Properties = std::move(props);
    return s;
}

// ---- keyword lists ------------------------------------------------------------------------------
const char* const kCppWords =
    "alignas alignof and asm auto bool break case catch char char16_t char32_t char8_t class concept const "
    "consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default delete do "
    "double dynamic_cast else enum explicit export extern false float for friend goto if inline int long mutable "
    "namespace new noexcept not nullptr operator or private protected public register reinterpret_cast requires "
    "return short signed sizeof static static_assert static_cast struct switch template this thread_local throw "
    "true try typedef typeid typename union unsigned using virtual void volatile wchar_t while";
const char* const kCppTypes = "size_t ptrdiff_t int8_t int16_t int32_t int64_t uint8_t uint16_t uint32_t uint64_t "
                              "string vector map set std";
const char* const kJavaWords =
    "abstract assert boolean break byte case catch char class const continue default do double else enum extends "
    "final finally float for goto if implements import instanceof int interface long native new null package "
    "private protected public return short static strictfp super switch synchronized this throw throws transient "
    "true false try var void volatile while record yield";
const char* const kJsWords =
    "abstract async await boolean break byte case catch char class const continue debugger default delete do "
    "double else enum export extends false final finally float for function goto if implements import in "
    "instanceof int interface let long native new null of package private protected public return short static "
    "super switch synchronized this throw throws transient true try typeof undefined var void volatile while with "
    "yield";
const char* const kJsObjects = "Array Boolean Date Math Number Object RegExp String JSON Promise console document "
                               "window alert";
const char* const kCsWords =
    "abstract as base bool break byte case catch char checked class const continue decimal default delegate do "
    "double else enum event explicit extern false finally fixed float for foreach goto if implicit in int "
    "interface internal is lock long namespace new null object operator out override params private protected "
    "public readonly ref return sbyte sealed short sizeof stackalloc static string struct switch this throw true "
    "try typeof uint ulong unchecked unsafe ushort using var virtual void volatile while async await get set "
    "value yield partial where";
const char* const kIdlWords =
    "abstract any attribute boolean case char const context custom default double enum exception factory false "
    "fixed float in inout interface local long module native Object octet oneway out private public raises "
    "readonly sequence short string struct supports switch true truncatable typedef union unsigned ValueBase "
    "valuetype void wchar wstring";
const char* const kAsWords =
    "as break case catch class const continue default delete do dynamic each else extends false final finally for "
    "function get if implements import in include instanceof interface internal is namespace native new null "
    "override package private protected public return set static super switch this throw true try typeof use var "
    "void while with";
const char* const kAsTypes = "Array Boolean Date Function int Math Number Object String uint Vector XML trace";
const char* const kDotWords = "digraph graph subgraph node edge strict label shape color style rankdir";
const char* const kRcWords =
    "ACCELERATORS BITMAP BEGIN CAPTION CHARACTERISTICS CHECKBOX CLASS COMBOBOX CONTROL CTEXT CURSOR DEFPUSHBUTTON "
    "DIALOG DIALOGEX DISCARDABLE EDITTEXT END EXSTYLE FONT GROUPBOX ICON LANGUAGE LISTBOX LTEXT MENU MENUEX "
    "MENUITEM MESSAGETABLE MOVEABLE POPUP PRELOAD PURE PUSHBUTTON RADIOBUTTON RCDATA RTEXT SCROLLBAR SEPARATOR "
    "STRINGTABLE STYLE VERSION VERSIONINFO VIRTKEY FILEVERSION PRODUCTVERSION FILEFLAGSMASK FILEFLAGS FILEOS "
    "FILETYPE FILESUBTYPE BLOCK VALUE";
const char* const kModelicaWords =
    "algorithm and annotation assert block break class connect connector constant constrainedby der discrete "
    "each else elseif elsewhen encapsulated end enumeration equation expandable extends external false final flow "
    "for function if import impure in initial inner input loop model not operator or outer output package "
    "parameter partial protected public pure record redeclare replaceable return stream then true type when "
    "while within Real Integer Boolean String";

// The C-family lexer: comments, directives, keywords, numbers and strings.
std::vector<TAttrDef> cppAttrs(TColor comment, int commentBits, TColor directive, TColor keyword, int keywordBits,
                               TColor number, int numberBits, TColor string, int stringBits = 0) {
    return {A("Comment", {C::Comment, C::CommentLine, C::CommentDoc, C::CommentLineDoc, C::CommentDocKeyword,
                          C::CommentDocKeywordError, C::PreprocessorComment, C::PreprocessorCommentDoc},
              comment, commentBits),
            A("Directive", {C::Preprocessor}, directive),
            A("Keyword", {C::Word}, keyword, keywordBits),
            A("Keyword 2", {C::Word2, C::GlobalClass}, kKeyword2),
            A("Number", {C::Number}, number, numberBits),
            A("String", {C::String, C::Character, C::StringEol, C::Verbatim, C::StringRaw, C::TripleVerbatim,
                         C::HashQuotedString, C::EscapeSequence},
              string, stringBits),
            A("Regular Expression", {C::Regex}, kOlive),
            A("Identifier", {C::Identifier}, clNone),
            A("Symbol", {C::Operator}, clNone),
            A("Space", {C::Default}, clNone)};
}
const std::vector<std::pair<std::string, std::string>> kCppProps = {{"lexer.cpp.track.preprocessor", "0"},
                                                                   {"styling.within.preprocessor", "0"}};

TLanguageStyle cppLike(std::string name, std::string words, std::string words2, std::vector<TAttrDef> attrs) {
    return lexer(std::move(name), "cpp", {std::move(words), std::move(words2)}, std::move(attrs), kCppProps);
}

// JavaScript: stand-alone it uses the C-family lexer; inside HTML the document lexer's script styles.
std::vector<TAttrDef> jsAttrs() {
    constexpr int c = kClient;
    return {A("Comment", {C::Comment, C::CommentLine, C::CommentDoc, C::CommentLineDoc, C::CommentDocKeyword,
                          C::CommentDocKeywordError},
              kGreen, 0, clNone, {jsIn(c, HJ::Comment), jsIn(c, HJ::CommentLine), jsIn(c, HJ::CommentDoc)}),
            A("Identifier", {C::Identifier}, kOlive, 0, clNone, {jsIn(c, HJ::Word)}),
            A("Keyword", {C::Word}, kPurple, 0, clNone, {jsIn(c, HJ::Keyword)}),
            A("Event", {C::Word2, C::GlobalClass}, kMaroon),
            A("Number", {C::Number}, kTeal, B, clNone, {jsIn(c, HJ::Number)}),
            A("String", {C::String, C::Character, C::StringEol, C::Verbatim, C::StringRaw, C::TripleVerbatim,
                         C::EscapeSequence},
              kNavy, B, clNone, {jsIn(c, HJ::DoubleString), jsIn(c, HJ::SingleString), jsIn(c, HJ::StringEol)}),
            A("Regular Expression", {C::Regex}, kOlive, 0, clNone, {jsIn(c, HJ::Regex)}),
            A("Symbol", {C::Operator}, clNone, 0, clNone, {jsIn(c, HJ::Symbols)}),
            A("Directive", {C::Preprocessor}, kRed),
            A("Space", {C::Default}, clNone, 0, clNone, {jsIn(c, HJ::Default)})};
}

std::vector<TAttrDef> vbAttrs(TColor comment, int commentBits, TColor ident, TColor string, bool html) {
    auto h = [html](std::vector<int> v) { return html ? v : std::vector<int>{}; };
    constexpr int c = lexstyle::htmlVb::kClient;
    return {
        A("Comment", {Vb::Comment, Vb::CommentBlock, Vb::DocLine, Vb::DocBlock}, comment, commentBits, clNone,
          h({vbIn(c, HB::CommentLine)})),
        A("Identifier", {Vb::Identifier}, ident, 0, clNone, h({vbIn(c, HB::Identifier)})),
        A("String", {Vb::String, Vb::StringEol}, string, 0, clNone, h({vbIn(c, HB::String), vbIn(c, HB::StringEol)})),
        A("Number", {Vb::Number, Vb::Date, Vb::HexNumber, Vb::BinNumber}, kNumber, 0, clNone, h({vbIn(c, HB::Number)})),
        A("Keyword", {Vb::Keyword}, kKeyword, B, clNone, h({vbIn(c, HB::Word)})),
        A("Keyword 2", {Vb::Keyword2, Vb::Keyword3, Vb::Keyword4, Vb::Constant}, kKeyword2),
        A("Directive", {Vb::Preprocessor}, kDirective),
        A("Symbol", {Vb::Operator}, clNone),
        A("Label", {Vb::Label}, kOlive)};
}
const char* const kVbWords =
    "addressof alias and as boolean byref byte byval call case class const currency date debug declare dim do "
    "double each else elseif empty end enum eqv erase error event exit explicit false for friend function get "
    "global gosub goto if imp implements in integer is let lib like long loop lset me mod new next not nothing "
    "null object on option optional or paramarray preserve private property public raiseevent redim rem resume "
    "return rset select set single static step stop string sub then to true type typeof until variant wend while "
    "with withevents xor msgbox";

// The HTML document lexer's own styles (tags, attributes, entities, comments) and boundary markers.
std::vector<TAttrDef> htmlAttrs() {
    return {A("Comment", {H::Comment, H::XcComment, H::SgmlComment}, kGray),
            A("Keyword", {H::Tag, H::TagEnd}, 0x9D0063),
            A("Unknown Keyword", {H::TagUnknown, H::AttributeUnknown}, 0x0F0FFF),
            A("Attribute", {H::Attribute}, kRed),
            A("Image Tag", {}, 0x91C191),
            A("Identifier", {H::Value}, clNone),
            A("Symbol", {H::Other}, clNone),
            A("Escape Ampersand", {H::Entity, H::SgmlEntity}, clNone),
            A("String", {H::DoubleString, H::SingleString, H::SgmlDoubleString, H::SgmlSimpleString}, kBlue),
            A("Number", {H::Number}, kTeal),
            A("Declaration", {H::XmlStart, H::XmlEnd, H::SgmlDefault, H::SgmlCommand, H::SgmlFirstParam, H::SgmlError,
                              H::SgmlSpecial, H::SgmlFirstParamComment, H::SgmlBlockDefault, H::Cdata},
              kPurple),
            A("Boundary Marker", {H::Script, jsIn(kClient, HJ::Start), vbIn(lexstyle::htmlVb::kClient, HB::Start),
                                  lexstyle::kHtmlPythonStart},
              kRed),
            A("Space", {H::Default}, clNone)};
}
const char* const kHtmlWords =
    "a abbr acronym address applet area article aside audio b base basefont bdo big blockquote body br button "
    "canvas caption center cite code col colgroup dd del dfn dir div dl dt em embed fieldset figure footer font "
    "form frame frameset h1 h2 h3 h4 h5 h6 head header hr html i iframe img input ins kbd label legend li link "
    "main map menu meta nav noframes noscript object ol optgroup option p param pre q s samp script section "
    "select small span strike strong style sub sup table tbody td textarea tfoot th thead title tr tt u ul var "
    "video action align alink alt bgcolor border cellpadding cellspacing charset checked class classid clear "
    "color cols colspan content coords data defer disabled enctype face for frameborder height href hspace "
    "http-equiv id lang language link marginheight marginwidth maxlength media method multiple name nohref "
    "noresize noshade nowrap onblur onchange onclick ondblclick onfocus onkeydown onkeypress onkeyup onload "
    "onmousedown onmousemove onmouseout onmouseover onmouseup onreset onselect onsubmit onunload readonly rel "
    "rev rows rowspan rules scheme scope scrolling selected shape size span src start style summary tabindex "
    "target text title type usemap valign value version vlink vspace width xmlns !doctype";
const char* const kPhpWords =
    "and array as break case class const continue declare default die do echo else elseif empty enddeclare endfor "
    "endforeach endif endswitch endwhile eval exit extends false for foreach function global if include "
    "include_once isset list new null or print private protected public require require_once return static "
    "switch this true unset use var while xor namespace try catch throw finally interface implements abstract "
    "final trait yield fn match";

std::vector<TLanguageStyle> build() {
    std::vector<TLanguageStyle> v;
    v.reserve(58);

    // 0 Text File: links.
    {
        TCustomSyntax s;
        s.Quotes = "";
        s.Links = true;
        v.push_back(custom("Text File", s));
    }
    // 1 MS-DOS Batch File
    {
        TCustomSyntax s;
        s.WordComments = {"rem"};
        s.LineStartComments = {"::"};
        s.Quotes = "\"";
        s.Keywords = "assoc break call cd chdir cls color copy date del dir echo else endlocal erase exist exit for "
                     "ftype goto if in md mkdir move not off on path pause popd prompt pushd rd ren rename rmdir "
                     "set setlocal shift start time title type ver verify vol do errorlevel defined equ neq lss leq "
                     "gtr geq nul";
        s.VarPrefixes = "%";
        s.IdentChars = "%";
        s.Directive = ':';
        v.push_back(custom("MS-DOS Batch File", s));
    }
    // 2 HTML Document
    v.push_back(lexer("HTML Document", "hypertext", {kHtmlWords, kJsWords, kVbWords, "", kPhpWords}, htmlAttrs(),
                      {{"asp.default.language", "2"}}));
    // 3 ASP File: the script parts; the HTML around them keeps the HTML colours.
    v.push_back(lexer("ASP File", "hypertext", {kHtmlWords, kJsWords, kVbWords, "", kPhpWords},
                      {A("Comment", {jsIn(kServer, HJ::Comment), jsIn(kServer, HJ::CommentLine),
                                     jsIn(kServer, HJ::CommentDoc), vbIn(HB::kServer, HB::CommentLine)},
                         kGreen),
                       A("Event", {jsIn(kServer, HJ::Word), vbIn(HB::kServer, HB::Identifier)}, kOlive),
                       A("Keyword", {jsIn(kServer, HJ::Keyword), vbIn(HB::kServer, HB::Word)}, kKeyword, B),
                       A("String", {jsIn(kServer, HJ::DoubleString), jsIn(kServer, HJ::SingleString),
                                    jsIn(kServer, HJ::StringEol), vbIn(HB::kServer, HB::String),
                                    vbIn(HB::kServer, HB::StringEol)},
                         kNavy),
                       A("Number", {jsIn(kServer, HJ::Number), vbIn(HB::kServer, HB::Number)}, kTeal, B),
                       A("Symbol", {jsIn(kServer, HJ::Symbols)}, clNone),
                       A("Space", {jsIn(kServer, HJ::Default), vbIn(HB::kServer, HB::Default)}, clNone),
                       A("Boundary Marker", {H::Asp, H::AspAt, jsIn(kServer, HJ::Start), vbIn(HB::kServer, HB::Start)},
                         kRed)},
                      {{"asp.default.language", "2"}}));
    // 4 Msg file: grammar files of highlighter generators.
    {
        TCustomSyntax s;
        s.BlockComments = {{"{", "}"}};
        s.Quotes = "'";
        s.Keywords = "tokentypes enclosedby samplesource keys chars endchars endtokentypes endkeys endsamplesource "
                     "identifier comment string number space symbol unknown";
        v.push_back(custom("Msg file", s));
    }
    // 5 Baan 4GL File
    v.push_back(
        lexer("Baan 4GL File", "baan",
              {"and as break case continue declaration default do domain else end endcase endfor endfunctionusage "
               "endif endselect endwhile extern false for from function functions if import in long not on or "
               "repeat return select selectdo selectempty selecteos selecterror string table then to true "
               "until where while void double boolean",
               "abs chr$ isspace len pos rpos sprintf$ str$ strip$ val message mess"},
              {A("Comment", {Baan::Comment, Baan::CommentDoc}, kComment, I), A("Number", {Baan::Number}, kNumber),
               A("Keyword", {Baan::Word}, kKeyword, B), A("String", {Baan::String, Baan::StringEol}, kString),
               A("Directive", {Baan::Preprocessor}, kDirective), A("Symbol", {Baan::Operator}, clNone),
               A("Identifier", {Baan::Identifier}, clNone),
               A("Keyword 2",
                 {Baan::Word2, Baan::Word3, Baan::Word4, Baan::Word5, Baan::Word6, Baan::Word7, Baan::Word8,
                  Baan::Word9, Baan::TableDef},
                 kKeyword2),
               A("Function Name", {Baan::FunctionDef}, 0x8B0000, B)}));
    // 6 CA-Clipper File
    v.push_back(
        lexer("CA-Clipper File", "flagship",
              {"announce begin case clear close declare do else elseif end endcase enddo endif exit field for "
               "function if init local loop memvar next otherwise parameters private procedure public "
               "request return sequence static use while with",
               "alltrim at chr ctod date dtoc empty eof len left lower ltrim qout right rtrim space str "
               "substr time trim upper val valtype"},
              {A("Comment",
                 {Xbase::Comment, Xbase::CommentLine, Xbase::CommentDoc, Xbase::CommentLineDoc,
                  Xbase::CommentDocKeyword, Xbase::CommentDocKeywordError},
                 kComment, I),
               A("Keyword", {Xbase::Keyword, Xbase::WordOperator}, kKeyword, B),
               A("Keyword 2", {Xbase::Keyword2, Xbase::Keyword3, Xbase::Keyword4}, kKeyword2),
               A("Number", {Xbase::Number}, kNumber), A("String", {Xbase::String, Xbase::StringEol}, kString),
               A("Directive", {Xbase::Preprocessor}, kDirective), A("Symbol", {Xbase::Operator}, clNone),
               A("Identifier", {Xbase::Identifier}, clNone), A("Constant", {Xbase::Date, Xbase::Constant}, kTeal)}));
    // 7 Cache File
    {
        TCustomSyntax s;
        s.LineComments = {"//", ";"};
        s.BlockComments = {{"/*", "*/"}};
        s.Quotes = "\"";
        s.Keywords = "break catch close continue do else elseif for goto halt hang if job kill lock merge new open "
                     "quit read return set tcommit throw trollback try tstart use view while write xecute class "
                     "method property parameter classmethod";
        s.Keywords2 = "$extract $find $get $justify $length $list $listbuild $order $piece $select $translate "
                      "$horolog $zdate $data";
        s.IdentChars = "$%";
        s.VarPrefixes = "^";
        s.Directive = '#';
        v.push_back(custom("Cache File", s));
    }
    // 8 CPM report
    {
        TCustomSyntax s;
        s.LineComments = {"//"};
        s.BlockComments = {{"/*", "*/"}, {"{", "}"}};
        s.Quotes = "\"'";
        s.Keywords = "begin end if then else while do for to report section header footer detail field fields "
                     "page print select from where order by group and or not var procedure function";
        v.push_back(custom("CPM report", s));
    }
    // 9 C++ File
    v.push_back(cppLike("C++ File", kCppWords, kCppTypes,
                        cppAttrs(kGreen, 0, kRed, kBlue, 0, kTeal, B, kMaroon)));
    // 10 Cascading Stylesheet
    v.push_back(
        lexer("Cascading Stylesheet", "css",
              {"background background-color background-image border border-bottom border-color border-left "
               "border-right border-style border-top border-width clear color display float font font-family "
               "font-size font-style font-weight height letter-spacing line-height list-style margin "
               "margin-bottom margin-left margin-right margin-top padding padding-bottom padding-left "
               "padding-right padding-top text-align text-decoration text-indent text-transform "
               "vertical-align white-space width word-spacing",
               "active after before first-child first-letter first-line focus hover lang left link right "
               "visited",
               "bottom clip content cursor direction left max-height max-width min-height min-width overflow "
               "position right top visibility z-index",
               "border-radius box-shadow opacity transition transform flex flex-direction justify-content "
               "align-items grid gap"},
              {A("Comment", {Css::Comment}, kComment, I), A("Selector", {Css::Tag, Css::Class, Css::Id}, kTag, B),
               A("Pseudo Class",
                 {Css::PseudoClass, Css::UnknownPseudoClass, Css::PseudoElement, Css::ExtendedPseudoClass,
                  Css::ExtendedPseudoElement},
                 kPurple),
               A("Keyword", {Css::Identifier, Css::Identifier2, Css::Identifier3}, kBlue),
               A("Unknown Property", {Css::UnknownIdentifier, Css::ExtendedIdentifier}, kRed),
               A("Value", {Css::Value}, kMaroon), A("String", {Css::DoubleString, Css::SingleString}, kString),
               A("Important", {Css::Important}, kRed, B), A("Directive", {Css::Directive, Css::Media}, kDirective),
               A("Symbol", {Css::Operator}, clNone), A("Attribute", {Css::Attribute}, kOlive),
               A("Variable", {Css::Variable}, kVariable)}));
    // 11 Fortran File (fixed form)
    v.push_back(
        lexer("Fortran File", "f77",
              {"allocatable allocate assign backspace block call case character close common complex "
               "contains continue cycle data deallocate dimension do double else elseif end enddo endif "
               "entry equivalence exit external format function go goto if implicit include inquire integer "
               "intent interface intrinsic logical module none open parameter pause precision print "
               "private program public read real return rewind save select stop subroutine then type use "
               "while write",
               "abs acos asin atan cos exp int log max min mod nint real sin sqrt tan", ""},
              {A("Comment", {F77::Comment}, kComment, I), A("Number", {F77::Number}, kNumber),
               A("String", {F77::String1, F77::String2, F77::StringEol}, kString),
               A("Symbol", {F77::Operator, F77::Operator2}, clNone), A("Identifier", {F77::Identifier}, clNone),
               A("Keyword", {F77::Word}, kKeyword, B), A("Keyword 2", {F77::Word2, F77::Word3}, kKeyword2),
               A("Directive", {F77::Preprocessor}, kDirective), A("Label", {F77::Label, F77::Continuation}, kOlive)}));
    // 12 Borland Form File
    {
        TCustomSyntax s;
        s.LineComments = {"//"};
        s.BlockComments = {{"{", "}"}};
        s.Quotes = "'";
        s.Keywords = "object end inherited inline item true false";
        s.DollarHex = true;
        v.push_back(custom("Borland Form File", s));
    }
    // 13 Foxpro File
    {
        TCustomSyntax s;
        s.LineComments = {"&&"};
        s.LineStartComments = {"*"};
        s.WordComments = {"note"};
        s.Quotes = "\"'";
        s.Keywords = "accept append browse case clear close continue create define delete dimension do else "
                     "endcase enddo endfor endfunc endif endproc endscan endtext endwith exit for function go goto "
                     "if index insert local locate loop next otherwise parameters private procedure public "
                     "release replace return scan seek select set skip store text to use wait while with";
        s.Keywords2 = "alltrim at chr ctod date dtoc empty eof found iif len lower ltrim messagebox recno rtrim str "
                      "substr trim upper val";
        s.Directive = '#';
        v.push_back(custom("Foxpro File", s,
                           customAttrs(kGreen, 0, kNavy, B, kTeal, B, kBlue, B)));
    }
    // 14 CORBA IDL file
    v.push_back(cppLike("CORBA IDL file", kIdlWords, "",
                        cppAttrs(kComment, I, kDirective, kKeyword, B, kNumber, 0, kString)));
    // 15 INI File
    v.push_back(lexer("INI File", "props", {},
                      {A("Comment", {Ini::Comment}, kComment, I), A("Section", {Ini::Section}, kKeyword, B),
                       A("Symbol", {Ini::Assignment}, clNone), A("Value", {Ini::DefaultValue}, kMaroon),
                       A("Key", {Ini::Key}, kTeal), A("Space", {Ini::Default}, clNone)}));
    // 16 Java File
    {
        auto attrs = cppAttrs(kGreen, 0, kRed, kBlue, 0, kTeal, B, kMaroon);
        attrs[0].Styles = {C::Comment, C::CommentLine, C::PreprocessorComment, C::PreprocessorCommentDoc};
        attrs.insert(attrs.begin() + 1, A("Documentation", {C::CommentDoc, C::CommentLineDoc, C::CommentDocKeyword,
                                                           C::CommentDocKeywordError},
                                          kGray));
        v.push_back(cppLike("Java File", kJavaWords, "String Integer Object System", std::move(attrs)));
    }
    // 17 Javascript File
    v.push_back(lexer("Javascript File", "cpp", {kJsWords, kJsObjects}, jsAttrs(), kCppProps));
    // 18 Pascal File
    v.push_back(lexer("Pascal File", "pascal",
                      {"absolute abstract and array as asm assembler begin case cdecl class const constructor "
                       "destructor dispinterface div do downto dynamic else end except export exports external far "
                       "file finalization finally for forward function goto if implementation in inherited "
                       "initialization inline interface is label library message mod near nil not object of or out "
                       "overload override packed pascal private procedure program property protected public "
                       "published raise read record register reintroduce repeat resourcestring safecall set shl shr "
                       "stdcall string then threadvar to try type unit until uses var virtual while with write xor"},
                      {A("Comment", {Pas::Comment, Pas::Comment2, Pas::CommentLine}, kNavy, I),
                       A("Directive", {Pas::Preprocessor, Pas::Preprocessor2}, kRed),
                       A("Number", {Pas::Number, Pas::HexNumber}, kNumber), A("Keyword", {Pas::Word}, clNone, B),
                       A("String", {Pas::String, Pas::StringEol, Pas::Character}, kNavy),
                       A("Symbol", {Pas::Operator}, clNone), A("Assembler", {Pas::Asm}, kLime),
                       A("Identifier", {Pas::Identifier}, clNone), A("Space", {Pas::Default}, clNone)}));
    // 19 Modula-3 File
    v.push_back(lexer(
        "Modula-3 File", "modula",
        {"AND ANY ARRAY AS BEGIN BITS BRANDED BY CASE CONST DIV DO ELSE ELSIF END EVAL EXCEPT EXCEPTION "
         "EXIT EXPORTS FINALLY FOR FROM GENERIC IF IMPORT IN INTERFACE LOCK LOOP METHODS MOD MODULE NOT "
         "OBJECT OF OR OVERRIDES PROCEDURE RAISE RAISES READONLY RECORD REF REPEAT RETURN REVEAL SET "
         "THEN TO TRY TYPE TYPECASE UNSAFE UNTIL UNTRACED VALUE VAR WHILE WITH",
         "ABS ADDRESS ADR BOOLEAN CARDINAL CHAR DEC FALSE FIRST FLOAT INC INTEGER LAST LONGREAL MAX MIN "
         "NEW NIL NULL NUMBER ORD REAL REFANY TEXT TRUE VAL"},
        {A("Comment", {M3::Comment, M3::DocComment, M3::DocKeyword}, kComment, I),
         A("Keyword", {M3::Keyword}, kKeyword, B), A("Keyword 2", {M3::Reserved}, kKeyword2),
         A("Number", {M3::Number, M3::BaseNumber, M3::Float}, kNumber),
         A("String", {M3::String, M3::StringSpecial, M3::Character, M3::CharacterSpecial, M3::BadString}, kString),
         A("Procedure", {M3::Procedure}, kOlive), A("Directive", {M3::Pragma, M3::PragmaKeyword}, kDirective),
         A("Symbol", {M3::Operator}, clNone)}));
    // 20 Perl File
    v.push_back(
        lexer("Perl File", "perl",
              {"__DATA__ __END__ __FILE__ __LINE__ __PACKAGE__ and cmp do else elsif eq for foreach ge gt if "
               "last le local lt my ne next no not or our package redo require return sub unless until use "
               "while xor chomp chop chr close defined delete die each eval exists exit grep join keys lc "
               "length map open pop print printf push ref reverse scalar shift sort splice split sprintf "
               "substr uc undef unshift values wantarray warn"},
              {A("Unknown", {Pl::Error}, kRed), A("Comment", {Pl::CommentLine, Pl::Pod, Pl::PodVerbatim}, kGray),
               A("Number", {Pl::Number}, kTeal), A("Keyword", {Pl::Word}, clNone, B),
               // Interpolating quotes are strings like the others; only the variables inside them are
               // "Variable In Quotes".
               A("String",
                 {Pl::String, Pl::Character, Pl::LongQuote, Pl::Backticks, Pl::HereQ, Pl::HereQq, Pl::HereQx,
                  Pl::StringQ, Pl::StringQq, Pl::StringQx, Pl::StringQr, Pl::StringQw},
                 kGreen),
               A("Variable", {Pl::Scalar, Pl::Array, Pl::Hash, Pl::SymbolTable, Pl::VariableIndexer}, kMaroon),
               A("Variable In Quotes",
                 {Pl::StringVariable, Pl::RegexVariable, Pl::RegexSubstitutionVariable, Pl::BackticksVariable,
                  Pl::HereQqVariable, Pl::HereQxVariable, Pl::StringQqVariable, Pl::StringQxVariable,
                  Pl::StringQrVariable},
                 kGreen, B),
               A("Regular Expression", {Pl::Regex, Pl::RegexSubstitution, Pl::Translation}, kOlive),
               A("Symbol", {Pl::Punctuation, Pl::Operator}, clNone),
               A("Directive", {Pl::Preprocessor, Pl::DataSection, Pl::HereDelimiter}, kNavy),
               A("Identifier", {Pl::Identifier}, clNone)}));
    // 21 PHP File: the PHP parts; the HTML around them keeps the HTML colours.
    v.push_back(lexer("PHP File", "hypertext", {kHtmlWords, kJsWords, kVbWords, "", kPhpWords},
                      {A("Comment", {P::Comment, P::CommentLine}, 0x0080FF), A("Number", {P::Number}, kTeal, B),
                       A("String", {P::DoubleString, P::SingleString}, kGreen), A("Variable", {P::Variable}, 0x000058),
                       A("Variable In Quotes", {P::StringVariable}, 0x008053, B), A("Keyword", {P::Word}, kKeyword, B),
                       A("Symbol", {P::Operator}, clNone), A("Space", {P::Default}, clNone),
                       A("Boundary Marker", {H::Question}, kRed)}));
    // 22 Python File
    v.push_back(
        lexer("Python File", "python",
              {"False None True and as assert async await break class continue def del elif else except "
               "finally for from global if import in is lambda nonlocal not or pass raise return try while "
               "with yield",
               "abs all any bool dict enumerate filter float int isinstance len list map max min object open "
               "print range repr self set sorted str sum super tuple type zip"},
              {A("Comment", {Py::CommentLine, Py::CommentBlock}, kComment, I), A("Number", {Py::Number}, kNumber),
               A("String",
                 {Py::String, Py::Character, Py::Triple, Py::TripleDouble, Py::StringEol, Py::FString, Py::FCharacter,
                  Py::FTriple, Py::FTripleDouble},
                 kString),
               A("Keyword", {Py::Word}, kKeyword, B), A("Keyword 2", {Py::Word2}, kKeyword2),
               A("Class Name", {Py::ClassName}, 0x8B8B00, B), A("Function Name", {Py::DefName}, 0x8B0000, B),
               A("Decorator", {Py::Decorator}, kOlive), A("Symbol", {Py::Operator}, clNone),
               A("Identifier", {Py::Identifier}, clNone)},
              {{"tab.timmy.whinge.level", "0"}}));
    // 23 SQL File
    v.push_back(
        lexer("SQL File", "sql",
              {"add all alter and any as asc begin between by case check column commit constraint create "
               "cross database declare default delete desc distinct drop else end exec execute exists "
               "foreign from full go group having if in index inner insert into is join key left like not "
               "null on or order outer primary procedure references right rollback select set table then "
               "top transaction trigger truncate union unique update values view when where while with",
               "avg count max min sum int integer varchar char nvarchar datetime decimal float bit text "
               "getdate isnull convert cast"},
              {A("Comment",
                 {Sql::Comment, Sql::CommentLine, Sql::CommentDoc, Sql::SqlPlusComment, Sql::CommentLineDoc,
                  Sql::CommentDocKeyword, Sql::CommentDocKeywordError},
                 kComment, I),
               A("Number", {Sql::Number}, kNumber), A("Keyword", {Sql::Word}, kNavy, B),
               A("String", {Sql::String, Sql::Character}, kGreen), A("Keyword 2", {Sql::Word2}, kKeyword2),
               A("Symbol", {Sql::Operator}, clNone), A("Identifier", {Sql::Identifier, Sql::QuotedIdentifier}, clNone),
               A("Directive", {Sql::SqlPlus, Sql::SqlPlusPrompt}, kDirective)}));
    // 24 Visual Basic File
    v.push_back(lexer("Visual Basic File", "vb", {kVbWords}, vbAttrs(kGreen, B | I, kTeal, kNavy, false)));
    // 25 VBScript File (also inside HTML)
    v.push_back(lexer("VBScript File", "vbscript", {kVbWords}, vbAttrs(kComment, I, clNone, kString, true)));
    // 26 x86 Assembly File
    v.push_back(
        lexer("x86 Assembly File", "asm",
              {"aaa aad aam aas adc add and call cbw clc cld cli cmc cmp cmpsb cmpsw cwd daa das dec div "
               "hlt idiv imul in inc int into iret ja jae jb jbe jc jcxz je jg jge jl jle jmp jna jnae jnb "
               "jnbe jnc jne jng jnge jnl jnle jno jnp jns jnz jo jp jpe jpo js jz lahf lds lea les lodsb "
               "lodsw loop loope loopne mov movsb movsw mul neg nop not or out pop popf push pushf rcl rcr "
               "ret retf rol ror sahf sal sar sbb scasb scasw shl shr stc std sti stosb stosw sub test xchg "
               "xlat xor movzx movsx leave enter",
               "fadd fsub fmul fdiv fld fst fstp fild fist fistp fcom fcomp fxch fabs fchs fsqrt finit",
               "ah al ax bh bl bp bx ch cl cs cx dh di dl ds dx eax ebp ebx ecx edi edx es esi esp fs gs si "
               "sp ss rax rbx rcx rdx rsi rdi rbp rsp",
               "db dw dd dq dt equ org segment ends proc endp end assume include macro endm public extern "
               "section global bits times resb resw resd",
               "byte word dword qword ptr near far offset short"},
              {A("Comment", {Asm::Comment, Asm::CommentBlock, Asm::CommentDirective}, kComment, I),
               A("Number", {Asm::Number}, kNumber), A("String", {Asm::String, Asm::Character, Asm::StringEol}, kString),
               A("Symbol", {Asm::Operator}, clNone), A("Identifier", {Asm::Identifier}, clNone),
               A("Keyword", {Asm::CpuInstruction, Asm::ExtInstruction}, kKeyword, B),
               A("FPU Instruction", {Asm::MathInstruction}, kKeyword2), A("Register", {Asm::Register}, kPurple),
               A("Directive", {Asm::Directive, Asm::DirectiveOperand}, kDirective)}));
    // 27 XML Document
    v.push_back(
        lexer("XML Document", "xml", {},
              {A("Comment", {X::Comment, X::SgmlComment}, kGray, I),
               A("Element Name", {X::Tag, X::TagUnknown, X::TagEnd}, kTag),
               A("Attribute Name", {X::Attribute, X::AttributeUnknown}, kRed),
               A("String", {X::DoubleString, X::SingleString}, kBlue), A("Number", {X::Number}, kTeal),
               A("Entity Reference", {X::Entity, X::SgmlEntity}, kPurple),
               A("Processing Instruction", {X::XmlStart, X::XmlEnd}, kDirective), A("CDATA", {X::Cdata}, kOlive),
               A("DOCTYPE",
                 {X::SgmlDefault, X::SgmlCommand, X::SgmlFirstParam, X::SgmlDoubleString, X::SgmlSimpleString,
                  X::SgmlError, X::SgmlSpecial, X::SgmlFirstParamComment, X::SgmlBlockDefault},
                 kPurple),
               A("Symbol", {X::Other}, clNone), A("Text", {X::Default, X::Value}, clNone)},
              {{"lexer.xml.allow.scripts", "0"}}));
    // 28 UNIX Shell Scripts
    v.push_back(
        lexer("UNIX Shell Scripts", "bash",
              {"alias bg bind break builtin case cd command continue declare do done echo elif else enable "
               "esac eval exec exit export false fc fg fi for function getopts hash help history if in jobs "
               "kill let local logout popd printf pushd pwd read readonly return select set shift source "
               "suspend test then time times trap true type typeset ulimit umask unalias unset until wait "
               "while cat chmod cp grep ls mkdir mv rm sed awk find"},
              {A("Error", {Sh::Error}, kRed), A("Comment", {Sh::CommentLine}, kComment, I),
               A("Number", {Sh::Number}, kNumber), A("Keyword", {Sh::Word}, kKeyword, B),
               A("String", {Sh::String, Sh::Character, Sh::HereDelimiter, Sh::HereQ}, kString),
               A("Symbol", {Sh::Operator}, clNone), A("Identifier", {Sh::Identifier}, clNone),
               A("Variable", {Sh::Scalar, Sh::Parameter}, kVariable), A("Backticks", {Sh::Backticks}, kOlive)}));
    // 29 Progress Files
    v.push_back(lexer("Progress Files", "abl",
                      {"assign available buffer by case create define delete display do else end find first for "
                       "form frame function if input last like no-error no-lock not or output parameter procedure "
                       "repeat return run then to transaction update variable where while with as character no-undo "
                       "integer decimal logical date each end message view-as skip label format initial",
                       "", "", ""},
                      {A("Number", {Abl::Number}, kNumber), A("Keyword", {Abl::Word}, kKeyword, B),
                       A("String", {Abl::String, Abl::Character}, kString),
                       A("Directive", {Abl::Preprocessor}, kDirective), A("Symbol", {Abl::Operator}, clNone),
                       A("Identifier", {Abl::Identifier}, clNone), A("Block", {Abl::Block, Abl::End}, kKeyword, B),
                       A("Comment", {Abl::Comment, Abl::TaskMarker, Abl::CommentLine}, kComment, I)}));
    // 30 Standard ML Files
    v.push_back(
        lexer("Standard ML Files", "SML",
              {"abstype and andalso as case datatype do else end eqtype exception fn fun functor handle if "
               "in include infix infixr let local nonfix of op open orelse raise rec sharing sig signature "
               "struct structure then type val where while with withtype",
               "int real string char bool list option unit ref true false nil", ""},
              {A("Identifier", {Sml::Identifier, Sml::TagName}, clNone), A("Keyword", {Sml::Keyword}, kKeyword, B),
               A("Keyword 2", {Sml::Keyword2, Sml::Keyword3}, kKeyword2), A("Symbol", {Sml::Operator}, clNone),
               A("Number", {Sml::Number}, kNumber), A("String", {Sml::Character, Sml::String}, kString),
               A("Comment", {Sml::Comment, Sml::Comment1, Sml::Comment2, Sml::Comment3}, kComment, I)}));
    // 31 Modelica Files
    v.push_back(cppLike("Modelica Files", kModelicaWords, "",
                        cppAttrs(kComment, I, kDirective, kKeyword, B, kNumber, 0, kString)));
    // 32 Gembase Files
    {
        TCustomSyntax s;
        s.LineComments = {"*"};
        s.Quotes = "\"'";
        s.Keywords = "begin_block end_block procedure_form end_form if then else else_if end_if while end_while "
                     "repeat until perform return exit let move to from and or not form_entry query_file "
                     "read write delete_record commit rollback select from where";
        s.IdentChars = "#$";
        s.VarPrefixes = "#";
        v.push_back(custom("Gembase Files", s));
    }
    // 33 Semanta DD Files
    {
        TCustomSyntax s;
        s.LineComments = {"//"};
        s.BlockComments = {{"/*", "*/"}};
        s.Quotes = "\"'";
        s.Keywords = "database owner type table field key index domain description end as of unique primary "
                     "foreign references not null default character integer decimal date time logical";
        v.push_back(custom("Semanta DD Files", s));
    }
    // 34 Tcl/Tk Files
    v.push_back(
        lexer("Tcl/Tk Files", "tcl",
              {"after append array break case catch cd close concat continue else elseif eof error eval "
               "exec exit expr file for foreach format gets glob global if incr info join lappend lindex "
               "linsert list llength lrange lreplace lsearch lsort namespace open proc puts pwd read regexp "
               "regsub rename return scan set source split string switch then unset uplevel upvar variable "
               "while",
               "bind button canvas destroy entry frame grid label listbox menu pack place scrollbar text "
               "toplevel wm winfo"},
              {A("Comment", {Tcl::Comment, Tcl::CommentLine, Tcl::CommentBox, Tcl::BlockComment}, kComment, I),
               A("Number", {Tcl::Number}, kNumber), A("String", {Tcl::WordInQuote, Tcl::InQuote}, kString),
               A("Symbol", {Tcl::Operator}, clNone), A("Identifier", {Tcl::Identifier}, clNone),
               A("Variable", {Tcl::Substitution, Tcl::SubstitutionBrace}, kVariable),
               A("Modifier", {Tcl::Modifier, Tcl::Expand}, kOlive), A("Keyword", {Tcl::Word}, kKeyword, B),
               A("Keyword 2", {Tcl::Word2, Tcl::Word3, Tcl::Word4, Tcl::Word5, Tcl::Word6, Tcl::Word7, Tcl::Word8},
                 kKeyword2)}));
    // 35 DSP Files
    {
        TCustomSyntax s;
        s.LineComments = {"!", "//"};
        s.BlockComments = {{"{", "}"}, {"/*", "*/"}};
        s.Quotes = "\"'";
        s.Keywords = "if else do until call jump rts rti nop idle modify pass enable disable dm pm ax0 ax1 ay0 "
                     "ay1 ar mx0 mx1 my0 my1 mr0 mr1 mr2 sr0 sr1 si se i0 i1 i2 i3 i4 i5 i6 i7 m0 m1 m2 m3 l0 l1 "
                     "cntr astat mstat";
        s.Keywords2 = ".module .endmod .var .const .init .global .external .entry .port";
        s.IdentChars = ".";
        s.Directive = '#';
        v.push_back(custom("DSP Files", s));
    }
    // 36 Kix Scripts
    v.push_back(lexer("Kix Scripts", "kix",
                      {"break call case cd cls color cookie1 copy del dim display do else endfunction endif "
                       "endselect exit flushkb for function get gets global go gosub goto if include md move next "
                       "password play quit rd redim return run select set setl setm settime shell sleep small until "
                       "use while each in loop step to",
                       "abs addkey asc at chr cint dir exist expandenvironmentvars fix getdiskspace inigetsection "
                       "instr int len lcase left ltrim mid readprofilestring readvalue right rnd rtrim split str "
                       "substr trim ucase val"},
                      {A("Comment", {Kix::Comment, Kix::CommentStream}, kComment, I),
                       A("String", {Kix::String1, Kix::String2}, kString), A("Number", {Kix::Number}, kNumber),
                       A("Variable", {Kix::Variable}, kVariable), A("Macro", {Kix::Macro}, kPurple),
                       A("Keyword", {Kix::Keyword}, kKeyword, B), A("Function", {Kix::Function}, kKeyword2),
                       A("Symbol", {Kix::Operator}, clNone)}));
    // 37 GW-TEL Script Files
    {
        TCustomSyntax s;
        s.LineComments = {"//", ";"};
        s.Quotes = "\"";
        s.Keywords = "begin end if then else endif while do wend for to next goto gosub return call proc endproc "
                     "var const and or not send wait waitfor connect disconnect dial hangup delay print input exit";
        s.VarPrefixes = "$";
        v.push_back(custom("GW-TEL Script Files", s));
    }
    // 38 C# File
    v.push_back(cppLike("C# File", kCsWords, "Console String List Dictionary Task Exception",
                        cppAttrs(kGreen, 0, kRed, kBlue, 0, kTeal, B, kMaroon)));
    // 39 TeX File
    v.push_back(lexer(
        "TeX File", "latex", {},
        {A("Command", {Tex::Command, Tex::ShortCommand}, kKeyword, B), A("Environment", {Tex::Tag, Tex::Tag2}, kPurple),
         A("Math", {Tex::Math, Tex::Math2}, kTeal), A("Comment", {Tex::Comment, Tex::Comment2}, kComment, I),
         A("Verbatim", {Tex::Verbatim}, kString), A("Special", {Tex::Special}, kRed),
         A("Option", {Tex::CommandOption}, kOlive), A("Error", {Tex::Error}, kRed, B)}));
    // 40 Ruby File
    v.push_back(
        lexer("Ruby File", "ruby",
              {"BEGIN END __FILE__ __LINE__ alias and begin break case class def defined? do else elsif end "
               "ensure false for if in module next nil not or redo rescue retry return self super then true "
               "undef unless until when while yield require attr_accessor attr_reader puts include"},
              {A("Error", {Rb::Error}, kRed), A("Comment", {Rb::CommentLine, Rb::Pod}, kComment, I),
               A("Number", {Rb::Number}, kNumber), A("Keyword", {Rb::Word, Rb::WordDemoted}, kKeyword, B),
               A("String",
                 {Rb::String, Rb::Character, Rb::Backticks, Rb::HereQ, Rb::HereQq, Rb::HereQx, Rb::StringQ,
                  Rb::StringQq, Rb::StringQx, Rb::StringQw},
                 kString),
               A("Class Name", {Rb::ClassName, Rb::ModuleName}, 0x8B8B00, B),
               A("Function Name", {Rb::DefName}, 0x8B0000, B), A("Symbol", {Rb::Operator}, clNone),
               A("Identifier", {Rb::Identifier}, clNone), A("Regular Expression", {Rb::Regex, Rb::StringQr}, kOlive),
               A("Variable", {Rb::Global, Rb::InstanceVariable, Rb::ClassVariable}, kVariable),
               A("Symbol Literal", {Rb::Symbol}, kPurple),
               A("Directive", {Rb::DataSection, Rb::HereDelimiter}, kDirective)}));
    // 41 AWK File
    {
        TCustomSyntax s;
        s.LineComments = {"#"};
        s.Quotes = "\"";
        s.Escape = '\\';
        s.CaseSensitive = true;
        s.Keywords = "BEGIN END function func if else while for do break continue next nextfile exit return "
                     "delete in getline print printf";
        s.Keywords2 = "length substr index split sub gsub match sprintf sin cos atan2 exp log sqrt int rand srand "
                      "tolower toupper system close fflush NR NF FS OFS ORS RS FILENAME FNR";
        s.VarPrefixes = "$";
        v.push_back(custom("AWK File", s));
    }
    // 42 Cobol File
    v.push_back(lexer("Cobol File", "COBOL",
                      {"accept access add advancing after all alphabetic also alter alternate and are area areas "
                       "ascending assign at author before blank block bottom by call cancel cd cf ch character "
                       "characters clock-units close cobol code code-set collating column comma communication comp "
                       "computational compute configuration contains control controls copy corr corresponding count "
                       "currency data date date-compiled date-written day de debug-contents debugging decimal-point "
                       "declaratives delete delimited delimiter depending descending destination detail disable "
                       "display divide division down duplicates dynamic egi else emi enable end end-if end-perform "
                       "end-read enter environment eop equal error esi evaluate every exception exit extend fd file "
                       "file-control filler final first footing for from generate giving go greater group heading "
                       "high-value high-values i-o i-o-control identification if in index indexed indicate initial "
                       "initiate input input-output inspect installation into invalid is just justified key label "
                       "last leading left length less limit limits linage line lines linkage lock low-value "
                       "low-values memory merge message mode modules move multiple multiply native negative next no "
                       "not number numeric object-computer occurs of off omitted on open optional or organization "
                       "output overflow page perform pic picture plus pointer position positive printing procedure "
                       "procedures proceed program program-id queue quote quotes random rd read receive record "
                       "records redefines reel references relative release remainder removal renames replacing "
                       "report reporting reports rerun reserve reset return reversed rewind rewrite rf rh right "
                       "rounded run same sd search section security segment select send sentence separate sequence "
                       "sequential set sign size sort source space spaces special-names standard start status stop "
                       "string sub-queue-1 subtract sum suppress symbolic sync synchronized table tallying tape "
                       "terminal terminate text than then through thru time times to top trailing type unit unstring "
                       "until up upon usage use using value values varying when with words working-storage write "
                       "zero zeroes zeros",
                       "", ""},
                      cppAttrs(kComment, I, kDirective, kKeyword, B, kNumber, 0, kString)));
    // 43 Haskell C++ (Haskell)
    v.push_back(
        lexer("Haskell C++", "haskell",
              {"case class data default deriving do else foreign if import in infix infixl infixr instance "
               "let module newtype of then type where forall qualified as hiding"},
              {A("Identifier", {Hs::Identifier}, clNone), A("Keyword", {Hs::Keyword}, kKeyword, B),
               A("Number", {Hs::Number}, kNumber), A("String", {Hs::String, Hs::Character}, kString),
               A("Class", {Hs::Class, Hs::Capital, Hs::Data, Hs::Instance}, kKeyword2),
               A("Module", {Hs::Module, Hs::Import}, kOlive), A("Symbol", {Hs::Operator}, clNone),
               A("Comment", {Hs::CommentLine, Hs::CommentBlock, Hs::CommentBlock2, Hs::CommentBlock3}, kComment, I),
               A("Directive", {Hs::Pragma, Hs::Preprocessor}, kDirective)}));
    // 44 68HC11 Assembler
    {
        TCustomSyntax s;
        s.LineComments = {";"};
        s.LineStartComments = {"*"};
        s.Quotes = "\"'";
        s.Keywords = "aba abx aby adca adcb adda addb addd anda andb asl asla aslb asld asr asra asrb bcc bclr "
                     "bcs beq bge bgt bhi bhs bita bitb ble blo bls blt bmi bne bpl bra brclr brn brset bset bsr "
                     "bvc bvs cba clc cli clr clra clrb clv cmpa cmpb com coma comb cpd cpx cpy daa dec deca decb "
                     "des dex dey eora eorb fdiv idiv inc inca incb ins inx iny jmp jsr ldaa ldab ldd lds ldx ldy "
                     "lsl lsla lslb lsld lsr lsra lsrb lsrd mul neg nega negb nop oraa orab psha pshb pshx pshy "
                     "pula pulb pulx puly rol rola rolb ror rora rorb rti rts sba sbca sbcb sec sei sev staa stab "
                     "std stop sts stx sty suba subb subd swi tab tap tba test tpa tst tsta tstb tsx tsy txs tys "
                     "wai xgdx xgdy";
        s.Keywords2 = "org equ fcb fcc fdb rmb end section include";
        s.DollarHex = true;
        v.push_back(custom("68HC11 Assembler", s, customAttrs(kGray, 0, kNavy, 0, kTeal, B)));
    }
    // 45 HP48
    {
        TCustomSyntax s;
        s.LineComments = {"@"};
        s.Quotes = "\"";
        s.CaseSensitive = true;
        s.Keywords = "IF THEN ELSE END CASE WHILE REPEAT DO UNTIL FOR NEXT STEP START IFERR HALT KILL DROP DUP "
                     "SWAP OVER ROT PICK EVAL STO RCL PURGE";
        s.Keywords2 = "SIN COS TAN SQ ABS EXP LN LOG MAX MIN NEG INV IP FP SIZE SUB HEAD TAIL";
        s.IdentChars = "->";
        v.push_back(custom("HP48", s));
    }
    // 46 Vrml97/X3D World
    {
        TCustomSyntax s;
        s.LineComments = {"#"};
        s.BlockComments = {{"<!--", "-->"}};
        s.Quotes = "\"";
        s.Escape = '\\';
        s.CaseSensitive = true;
        s.Keywords = "DEF USE PROTO EXTERNPROTO ROUTE TO IS field eventIn eventOut exposedField TRUE FALSE NULL "
                     "Transform Shape Appearance Material Box Sphere Cone Cylinder Group Viewpoint "
                     "DirectionalLight PointLight IndexedFaceSet Coordinate Text FontStyle Background";
        s.Keywords2 = "translation rotation scale children geometry appearance material diffuseColor "
                      "emissiveColor size radius height string point coordIndex";
        v.push_back(custom("Vrml97/X3D World", s));
    }
    // 47 DOT Graph Drawing Description
    v.push_back(cppLike("DOT Graph Drawing Description", kDotWords, "",
                        cppAttrs(kComment, I, kDirective, kKeyword, B, kNumber, 0, kString)));
    // 48 Eiffel
    v.push_back(lexer("Eiffel", "eiffel",
                      {"alias all and as check class create creation debug deferred do else elseif end ensure "
                       "expanded export external false feature from frozen if implies inherit inspect invariant "
                       "is like local loop not obsolete old once or precursor redefine rename require rescue "
                       "result retry select separate then true undefine until variant when xor current void"},
                      {A("Comment", {Eiffel::CommentLine}, kComment, I), A("Number", {Eiffel::Number}, kNumber),
                       A("Keyword", {Eiffel::Word}, kKeyword, B),
                       A("String", {Eiffel::String, Eiffel::Character, Eiffel::StringEol}, kString),
                       A("Symbol", {Eiffel::Operator}, clNone), A("Identifier", {Eiffel::Identifier}, clNone)}));
    // 49 Scilab Files
    {
        TCustomSyntax s;
        s.LineComments = {"//"};
        s.Quotes = "\"'";
        s.CaseSensitive = true;
        s.Keywords = "if then else elseif end for while do select case function endfunction return break "
                     "continue try catch global %t %f %pi %e %i %eps";
        s.Keywords2 = "disp printf mprintf size zeros ones eye rand sum max min abs sqrt exp log sin cos plot "
                      "length string";
        s.IdentChars = "%";
        v.push_back(custom("Scilab Files", s));
    }
    // 50 NSIS Script: with nsis.ignorecase the lexer compares words in lower case, so the lists are.
    v.push_back(lexer(
        "NSIS Script", "nsis",
        {"function functionend section sectionend subsection subsectionend name outfile installdir "
         "setoutpath file writeregstr writeuninstaller delete rmdir messagebox exec execwait goto "
         "iffileexists strcmp call return quit abort detailprint createshortcut requestexecutionlevel "
         "page uninstpage showinstdetails var strcpy intop",
         "$instdir $outdir $cmdline $language $programfiles $desktop $smprograms $temp $windir $sysdir "
         "$0 $1 $2 $3 $4 $5 $6 $7 $8 $9 $r0 $r1",
         "", ""},
        {A("Comment", {Nsis::Comment, Nsis::CommentBox}, kComment, I),
         A("String", {Nsis::StringDouble, Nsis::StringLeftQuote, Nsis::StringRightQuote}, kString),
         A("Keyword", {Nsis::Function}, kKeyword, B), A("Variable", {Nsis::Variable, Nsis::StringVariable}, kVariable),
         A("Label", {Nsis::Label}, kOlive), A("User Defined", {Nsis::UserDefined}, kKeyword2),
         A("Section", {Nsis::SectionDef, Nsis::SubSectionDef, Nsis::SectionGroup, Nsis::FunctionDef}, kKeyword, B),
         A("Directive", {Nsis::IfDefineDef, Nsis::MacroDef, Nsis::PageEx}, kDirective),
         A("Number", {Nsis::Number}, kNumber)},
        {{"nsis.ignorecase", "1"}, {"nsis.uservars", "1"}}));
    // 51 Inno Setup Scripts
    v.push_back(lexer(
        "Inno Setup Scripts", "inno",
        {"code components custommessages dirs files icons ini installdelete langoptions languages "
         "messages registry run setup tasks types uninstalldelete uninstallrun",
         "allowcancelduringinstall allownoicons appid appname appversion apppublisher appverName "
         "compression defaultdirname defaultgroupname outputbasefilename outputdir solidcompression "
         "privilegesrequired wizardstyle licensefile setupiconfile",
         "source destdir destname flags name filename parameters description components tasks "
         "workingdir iconfilename root subkey valuetype valuename valuedata languages",
         "#define #include #if #ifdef #ifndef #else #endif #emit #expr",
         "begin break case const do downto else end except finally for function if not of or "
         "procedure repeat then to try until uses var while with result true false",
         ""},
        {A("Comment", {Inno::Comment, Inno::CommentPascal}, kComment, I),
         A("Keyword", {Inno::Keyword, Inno::KeywordPascal}, kKeyword, B), A("Parameter", {Inno::Parameter}, kTeal),
         A("Section", {Inno::Section}, kMaroon, B),
         A("Directive", {Inno::Preprocessor, Inno::InlineExpansion}, kDirective),
         A("Keyword 2", {Inno::KeywordUser}, kKeyword2), A("String", {Inno::StringDouble, Inno::StringSingle}, kString),
         A("Identifier", {Inno::Identifier}, clNone)}));
    // 52 Galaxy File
    {
        TCustomSyntax s;
        s.LineComments = {";"};
        s.Quotes = "\"";
        s.Keywords = "#END #GALAXY A ANONYMOUS AUTOUNLOAD B BATTLEPROTOCOL C CAP CARGO COL COMPRESS D DRIVE E EMP "
                     "F FLEET FLEETTABLES G GALAXYTV GPLUS GROUPFORECAST H I J L M MACHINEREPORT MAT N NAMECASE NO "
                     "O OPTIONS P PLANETFORECAST PRODTABLE PRODUCE Q R ROUTESFORECAST S SEND SHIELDS "
                     "SHIPTYPEFORECAST SORTGROUPS T TWOCOL U UNDERSCORES V W WAR WEAPONS X Y Z";
        s.IdentChars = "#";
        s.Directive = '@';
        v.push_back(custom("Galaxy File", s));
    }
    // 53 Resource File
    v.push_back(cppLike("Resource File", kRcWords, "",
                        cppAttrs(kGray, 0, kDirective, kKeyword, B, kTeal, B, kNavy, B)));
    // 54 LEGO LDraw File
    {
        TCustomSyntax s;
        s.LineStartComments = {"0 //", "0 Name:", "0 Author:", "0 !"};
        s.Quotes = "\"";
        s.Keywords = "0 1 2 3 4 5";
        s.Keywords2 = "STEP WRITE PRINT CLEAR PAUSE SAVE BFC CERTIFY NOCERTIFY CLIP NOCLIP INVERTNEXT LICENSE "
                      "LDRAW_ORG HISTORY CATEGORY KEYWORDS";
        s.CaseSensitive = true;
        v.push_back(custom("LEGO LDraw File", s));
    }
    // 55 R files
    v.push_back(
        lexer("R files", "r",
              {"if else repeat while function for in next break TRUE FALSE NULL Inf NaN NA NA_integer_ "
               "NA_real_ NA_character_ return",
               "c cat data.frame factor is.na length library list matrix mean names nrow ncol paste print "
               "rep require seq sum summary vector apply lapply sapply",
               ""},
              {A("Comment", {R::Comment}, kComment, I), A("Keyword", {R::Keyword}, kKeyword, B),
               A("Keyword 2", {R::BaseKeyword, R::OtherKeyword}, kKeyword2), A("Number", {R::Number}, kNumber),
               A("String", {R::String, R::String2}, kString), A("Symbol", {R::Operator, R::Infix, R::InfixEol}, clNone),
               A("Identifier", {R::Identifier}, clNone)}));
    // 56 ActionScript File
    {
        auto attrs = cppAttrs(kComment, I, kDirective, kMaroon, 0, kNumber, 0, kString);
        attrs[3].Name = "Function";
        attrs[3].Foreground = kNavy;
        v.push_back(cppLike("ActionScript File", kAsWords, kAsTypes, std::move(attrs)));
    }
    // 57 RSL File
    {
        TCustomSyntax s;
        s.LineComments = {"//"};
        s.BlockComments = {{"/*", "*/"}};
        s.Quotes = "\"";
        s.Keywords = "macro end if elif else while for return var const record file array class private local "
                     "import and or not onerror break continue true false null";
        s.Keywords2 = "integer string double money date time bool variant memaddr procref methodref specval";
        v.push_back(custom("RSL File", s,
                           {A("Comment", {csComment}, kComment, I), A("String", {csString}, kString),
                            A("Number", {csNumber}, kNumber), A("Keyword", {csKeyword}, kOlive, B),
                            A("Types", {csKeyword2}, clNone, B), A("Symbol", {csSymbol}, clNone),
                            A("Directive", {csDirective}, kDirective), A("Variable", {csVariable}, kVariable),
                            A("Functions", {}, kMaroon), A("Link", {csLink}, kBlue, U)}));
    }
    // 58 Makefile
    v.push_back(lexer("Makefile", "makefile", {},
                      {A("Comment", {1}, kComment, I), A("Directive", {2}, kDirective),
                       A("Variable", {3}, kVariable), A("Symbol", {4}, clNone), A("Target", {5}, kMaroon, B),
                       A("Error", {9}, kRed)}));
    return v;
}

}  // namespace

TTokenClass AttributeTokenClass(std::string_view name) {
    // Every attribute the tables above give a comment or a literal; "Variable In Quotes" is the
    // part of a string that interpolates, still inside its quotes.
    static constexpr std::string_view comments[] = {"Comment", "Documentation"};
    static constexpr std::string_view strings[] = {"String", "Variable In Quotes", "Regular Expression",
                                                   "Backticks", "CDATA", "Verbatim"};
    for (std::string_view c : comments)
        if (name == c) return TTokenClass::Comment;
    for (std::string_view c : strings)
        if (name == c) return TTokenClass::String;
    return TTokenClass::Code;
}

const TLanguageStyle& LanguageStyle(int tableIndex) {
    static const std::vector<TLanguageStyle> styles = build();
    if (tableIndex < 0 || tableIndex >= static_cast<int>(styles.size())) return styles.front();
    return styles[static_cast<size_t>(tableIndex)];
}

std::string LineCommentOf(const std::string& languageName) {
    static const std::pair<const char*, const char*> kByLexer[] = {
        {"cpp", "//"},   {"pascal", "//"}, {"flagship", "//"}, {"asm", ";"},    {"inno", ";"},   {"kix", ";"},
        {"props", ";"},  {"baan", "|"},    {"bash", "#"},      {"perl", "#"},   {"python", "#"}, {"r", "#"},
        {"ruby", "#"},   {"tcl", "#"},     {"nsis", "#"},      {"sql", "--"},   {"eiffel", "--"}, {"haskell", "--"},
        {"f77", "!"},    {"latex", "%"},   {"vb", "'"},        {"vbscript", "'"},
    };
    for (int i = 0;; ++i) {
        const TLanguageStyle& style = LanguageStyle(i);
        if (style.Name != languageName) {
            // LanguageStyle answers the plain-text style past the end of the table.
            if (&style == &LanguageStyle(-1) && i > 0) return {};
            continue;
        }
        if (style.Custom()) {
            const TCustomSyntax& s = style.Syntax;
            if (!s.LineComments.empty()) return s.LineComments.front();
            if (!s.LineStartComments.empty()) return s.LineStartComments.front();
            if (!s.WordComments.empty()) return s.WordComments.front();
            return {};
        }
        for (const auto& [lexerName, comment] : kByLexer)
            if (style.Lexer == lexerName) return comment;
        return {};
    }
}

}  // namespace penwick
