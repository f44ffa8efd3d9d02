/*
 * Writes a font record as comma-separated text and parses it back. StringToFont walks the text
 * with a shrinking view, one field at a time, and writes each field into the record as soon as
 * that field is accepted. Face, size and the four style digits are required. Colour and character
 * set may be missing, and a bad colour becomes 0 instead of raising.
 */
#include "base/uFontRec.h"

#include <charconv>

namespace penwick {

namespace {

// Accepts an optional "+" and needs the whole text to be digits: "10" and "+10" parse, while
// "10pt" and an empty field fail.
bool parseInt(std::string_view s, int& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

std::string FontToString(const TFontRec& font) {
    std::string s = font.Name + "," + std::to_string(font.Size) + ",";
    s += font.Style.Bold ? '1' : '0';
    s += font.Style.Italic ? '1' : '0';
    s += font.Style.Underline ? '1' : '0';
    s += font.Style.StrikeOut ? '1' : '0';
    s += "," + std::to_string(font.Color) + "," + std::to_string(font.Charset);
    return s;
}

// The face is taken as it stands, so an empty face before the first comma is accepted.
void StringToFont(const std::string& text, TFontRec& font) {
    std::string_view rest = text;

    auto comma = rest.find(',');
    if (comma == std::string_view::npos) throw EFontConversion();
    font.Name = std::string(rest.substr(0, comma));
    rest.remove_prefix(comma + 1);

    comma = rest.find(',');
    int size = 0;
    if (comma == std::string_view::npos || !parseInt(rest.substr(0, comma), size)) throw EFontConversion();
    font.Size = size;
    rest.remove_prefix(comma + 1);

    // Four style digits, then a comma; a text that ends right after the digits is complete too
    // (colour and character set then keep their values).
    comma = rest.find(',');
    // Example: "Arial,12,1000" ends right after the style digits and is complete, so colour and
    // character set keep their values.
    const bool endsAfterStyles = rest.size() == 4 && comma == std::string_view::npos;
    if (comma != 4 && !endsAfterStyles) throw EFontConversion();
    // Any character other than '1' counts as off.
    font.Style = {rest[0] == '1', rest[1] == '1', rest[2] == '1', rest[3] == '1'};
    if (endsAfterStyles) return;
    rest.remove_prefix(5);

    comma = rest.find(',');
    // With no comma after the colour, both the colour and the character set are left unchanged.
    if (comma == std::string_view::npos) return;
    int color = 0;
    if (!parseInt(rest.substr(0, comma), color)) color = 0;
    font.Color = color;
    int charset = 0;
    // The character set runs to the end of the text, so any trailing text after it raises.
    if (!parseInt(rest.substr(comma + 1), charset)) throw EFontConversion();
    font.Charset = charset;
}

}  // namespace penwick
