#pragma once
// Our small RTF reader: the text of a rich-text document with its bold, italic and underline runs,
// paragraphs, line breaks and table cells, as plain text or as simple HTML.
//
// Read: plain text, \par and \line, \tab, \'hh bytes in the document's code page (\ansicpg, else
// 1252), \uN Unicode escapes with their \ucN fallback skipped, the special characters (\emdash,
// \lquote, \bullet, ...), \b \i \ul with their off forms, the font size \fs, table cells and rows. Left out: font,
// colour and style tables, pictures, objects, headers and footers, field instructions (their
// results are kept) and every destination marked \*. Malformed input never fails: what cannot be
// read is skipped, and an unclosed group ends at the end of the text.
#include <string>
#include <string_view>
#include <vector>

namespace penwick {

struct TRtfPiece {
    enum class TKind { Text, Paragraph, Line, Cell, Row };
    TKind Kind = TKind::Text;
    std::string Text;  // UTF-8, for Text pieces
    bool Bold = false, Italic = false, Underline = false;
    bool InTable = false;  // the paragraph is part of a table
    int HalfPoints = 0;    // font size in half points (\fsN); 0 when the document names none
};

std::vector<TRtfPiece> ReadRtf(std::string_view rtf);

// The document as text: paragraphs and line breaks end lines with `lineBreak`, cells are separated
// by tabs, each table row ends a line.
std::string RtfToText(std::string_view rtf, std::string_view lineBreak = "\r\n");
// The document as an HTML page titled `title`: paragraphs, <br>, <b>, <i>, <u> and tables; lines
// joined with `lineBreak`.
std::string RtfToHtml(std::string_view rtf, const std::string& title, std::string_view lineBreak = "\r\n");

}  // namespace penwick
