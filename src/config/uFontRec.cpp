#include "config/uFontRec.h"

#include <charconv>
#include <string_view>

namespace penwick {

namespace {

// A whole-text decimal integer with an optional sign, within the 32-bit range; leading blanks are
// tolerated because older settings files were written by hand now and then.
bool parseInt(std::string_view text, int& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

}  // namespace

std::string FontToString(const TFontRec& font) {
    std::string out = font.Name;
    out += ',' + std::to_string(font.Size) + ',';
    out += font.Style.Bold ? '1' : '0';
    out += font.Style.Italic ? '1' : '0';
    out += font.Style.Underline ? '1' : '0';
    out += font.Style.StrikeOut ? '1' : '0';
    out += ',' + std::to_string(font.Color) + ',' + std::to_string(font.Charset);
    return out;
}

void StringToFont(const std::string& text, TFontRec& font) {
    std::string_view rest(text);

    std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) throw EFontConversion();
    font.Name = std::string(rest.substr(0, comma));
    rest.remove_prefix(comma + 1);

    comma = rest.find(',');
    int size = 0;
    if (comma == std::string_view::npos || !parseInt(rest.substr(0, comma), size)) throw EFontConversion();
    font.Size = size;
    rest.remove_prefix(comma + 1);

    // Four style digits, then either the end of the text or the comma before the colour.
    if (rest.size() < 4 || (rest.size() > 4 && rest[4] != ',') || rest.substr(0, 4).find(',') != std::string_view::npos)
        throw EFontConversion();
    font.Style = TFontStyles{rest[0] == '1', rest[1] == '1', rest[2] == '1', rest[3] == '1'};
    if (rest.size() == 4) return;
    rest.remove_prefix(5);

    // Colour and character set come as a pair: a lone colour is ignored.
    comma = rest.find(',');
    if (comma == std::string_view::npos) return;
    int color = 0;
    if (!parseInt(rest.substr(0, comma), color)) color = 0;
    font.Color = color;
    rest.remove_prefix(comma + 1);

    int charset = 0;
    if (!parseInt(rest, charset) || charset < 0 || charset > 255) throw EFontConversion();
    font.Charset = charset;
}

}  // namespace penwick
