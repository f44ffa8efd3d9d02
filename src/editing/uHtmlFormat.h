#pragma once
// HTML read by libxml2's forgiving parser and written back as plain text or as re-indented HTML.
// Input and output are UTF-8; the caller decides what to do with an empty result (nothing usable).
#include <string>
#include <string_view>

namespace penwick {

// The readable text: entities decoded, runs of white space collapsed, a line break after every
// block element and <br>, a blank line between paragraphs, list items prefixed "* ", table cells
// separated by tabs; scripts, styles and comments dropped. Lines end in `lineBreak`.
std::string HtmlToText(std::string_view html, std::string_view lineBreak = "\r\n");

// The same document with one block element or text run per line, indented two spaces per level;
// inline elements stay in the flow of their text, <pre>, <script>, <style> and <textarea> keep
// their content as it stands, comments are kept. A document that had no <html> element comes back
// without one (the parser adds it).
std::string HtmlReformat(std::string_view html, std::string_view lineBreak = "\r\n");

// The text with "&", "<" and ">" (and, with `quotes`, '"') written as character references.
std::string HtmlEscape(std::string_view text, bool quotes);

}  // namespace penwick
