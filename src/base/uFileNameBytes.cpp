/*
 * Converts file-name bytes, which need not be UTF-8, to UTF-16 text and back without loss, and to
 * and from a settings-text form. Each conversion walks the bytes with wellFormedAt, which accepts
 * only shortest-form UTF-8 that encodes no surrogate. A byte outside such a sequence becomes the
 * lone surrogate 0xDC00 plus the byte in UTF-16, or a %XX escape in settings text.
 * Utf16ToFileNameBytes undoes the first mapping and FileNameFromSettingsText undoes the second.
 */
#include "base/uFileNameBytes.h"

#include <cstdint>

namespace penwick {

namespace {

// The length of the well-formed UTF-8 sequence at text[pos] and its code point; 0 when the byte
// there does not start one.
std::size_t wellFormedAt(std::string_view text, std::size_t pos, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t min = 0;
    // The lead byte fixes the length and the smallest code point that length may hold; leads 0xC0,
    // 0xC1 and above 0xF4 are refused here, and an overlong form such as E0 80 80 decodes to 0,
    // below min 0x800, and is refused at the final check.
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2, cp = b0 & 0x1F, min = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3, cp = b0 & 0x0F, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4, cp = b0 & 0x07, min = 0x10000;
    else return 0;
    // A sequence cut off by the end of the text is not well-formed, so each of its bytes is then
    // handled as a single stray byte.
    if (pos + len > text.size()) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view bytes) {
    char32_t cp = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t len = wellFormedAt(bytes, pos, cp);
        if (len == 0) return false;
        pos += len;
    }
    return true;
}

std::u16string FileNameBytesToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    char32_t cp = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t len = wellFormedAt(bytes, pos, cp);
        if (len == 0) {
            // A stray byte b becomes U+DC00+b, e.g. 0xFF gives U+DCFF; since a well-formed
            // sequence never decodes to a surrogate, these cannot be confused with real text.
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[pos]));
            ++pos;
            continue;
        }
        if (cp >= 0x10000) {
            // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
            // giving 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        pos += len;
    }
    return out;
}

std::string Utf16ToFileNameBytes(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += static_cast<char>(u - 0xDC00);  // a byte that was not UTF-8
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);  // no file name gives this; text typed by a person might
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string FileNameToSettingsText(std::string_view bytes) {
    // A name with no '%' that is already UTF-8 is stored as it is; otherwise '%' itself is escaped
    // too, so "a%41" becomes "a%2541" and reads back unchanged.
    if (bytes.find('%') == std::string_view::npos && IsWellFormedUtf8(bytes)) return std::string(bytes);
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() + 8);
    char32_t cp = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t len = wellFormedAt(bytes, pos, cp);
        if (len == 0 || bytes[pos] == '%') {
            const auto b = static_cast<unsigned char>(bytes[pos]);
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 15];
            ++pos;
        } else {
            out.append(bytes.substr(pos, len));
            pos += len;
        }
    }
    return out;
}

std::string FileNameFromSettingsText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Any '%' followed by two hex digits, in either case, is decoded; a '%' without them,
        // including one among the last two characters, is kept as it is.
        const bool escape = text[i] == '%' && i + 2 < text.size();
        const int hi = escape ? hexValue(text[i + 1]) : -1;
        const int lo = escape ? hexValue(text[i + 2]) : -1;
        if (hi >= 0 && lo >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace penwick
