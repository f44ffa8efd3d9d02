#include "base/SynUnicode.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "base/uCodepages.h"

namespace penwick {

namespace {

inline bool isContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// Reads up to `limit` bytes from the stream's position and puts the position back.
std::string peek(std::istream& stream, std::size_t limit) {
    std::string bytes(limit, '\0');
    const auto start = stream.tellg();
    stream.read(bytes.data(), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    stream.clear();
    stream.seekg(start);
    return bytes;
}

inline char16_t unitAt(const unsigned char* p, bool bigEndian) {
    return bigEndian ? char16_t((p[0] << 8) | p[1]) : char16_t(p[0] | (p[1] << 8));
}

inline void putUnit(char* p, char16_t u, bool bigEndian) {
    if (bigEndian) {
        p[0] = char(u >> 8);
        p[1] = char(u & 0xFF);
    } else {
        p[0] = char(u & 0xFF);
        p[1] = char(u >> 8);
    }
}

}  // namespace

bool LooksUtf8(std::string_view all) {
    const auto* d = reinterpret_cast<const std::uint8_t*>(all.data());
    const std::size_t size = all.size();
    const std::size_t probe = std::min(size, kUtf8ProbeSize);
    if (size >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) return true;
    bool multiByte = false;
    std::size_t i = 0;
    while (i < probe) {
        const std::uint8_t lead = d[i];
        if (lead < 0x80) {
            ++i;
            // Runs of ASCII, the bulk of most files, go by eight bytes at a time.
            while (i + 8 <= probe) {
                std::uint64_t w;
                std::memcpy(&w, d + i, 8);
                if (w & 0x8080808080808080ull) break;
                i += 8;
            }
            continue;
        }
        int need;
        std::uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
        if (lead < 0xC2 || lead > 0xF4) return false;
        if (lead <= 0xDF) need = 1;
        else if (lead == 0xE0) need = 2, lo = 0xA0;
        else if (lead == 0xED) need = 2, hi = 0x9F;  // no surrogates
        else if (lead <= 0xEF) need = 2;
        else if (lead == 0xF0) need = 3, lo = 0x90;
        else if (lead == 0xF4) need = 3, hi = 0x8F;  // nothing past U+10FFFF
        else need = 3;
        // The sequence may run past the probe's edge, not past the bytes we have.
        if (i + need >= size) return false;
        if (d[i + 1] < lo || d[i + 1] > hi) return false;
        for (int k = 2; k <= need; ++k)
            if (!isContinuation(d[i + k])) return false;
        multiByte = true;
        i += need + 1;
    }
    return multiByte;
}

namespace {

bool isAsciiTextChar(std::uint8_t c) { return c == 9 || c == 10 || c == 13 || (c >= 32 && c < 127); }

}  // namespace

bool LooksMarklessUtf16(std::string_view bytes, bool bigEndian) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    if (units < 2) return false;
    std::size_t ascii = 0;
    std::size_t textual = 0;  // units outside ASCII that stand for characters of some script
    std::array<std::size_t, 256> highs{};
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint8_t lo = bigEndian ? p[2 * i + 1] : p[2 * i];
        const std::uint8_t hi = bigEndian ? p[2 * i] : p[2 * i + 1];
        const char16_t u = char16_t((hi << 8) | lo);
        if (u == 0 || u == 0xFFFE || u == 0xFFFF) return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // a high surrogate needs its low half next (or the probe's end)
            if (i + 1 < units) {
                const std::uint8_t lo2 = bigEndian ? p[2 * i + 3] : p[2 * i + 2];
                const std::uint8_t hi2 = bigEndian ? p[2 * i + 2] : p[2 * i + 3];
                const char16_t v = char16_t((hi2 << 8) | lo2);
                if (v < 0xDC00 || v > 0xDFFF) return false;
                ++i;
                textual += 2;
            }
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) return false;
        if (hi == 0) {
            if (isAsciiTextChar(lo) || lo >= 0xA0) ++ascii;
        } else {
            if (!(isAsciiTextChar(hi) && isAsciiTextChar(lo))) {
                // Two printable ASCII bytes say nothing: 8-bit text is made of them.
                ++highs[hi];
            }
            // Private use and the specials block are no script's letters.
            if (!(u >= 0xE000 && u <= 0xF8FF) && u < 0xFFF0) ++textual;
        }
    }
    // Text mixing scripts (Latin with Cyrillic, Greek and CJK, say): blanks, digits and
    // punctuation as units with a zero high byte, which 8-bit text never has, and every other
    // unit a character of some script.
    if (ascii * 10 >= units && (ascii + textual) * 20 >= units * 19) return true;
    std::size_t top = 0, topHigh = 0;
    for (std::size_t h = 0; h < 256; ++h)
        if (highs[h] > top) top = highs[h], topHigh = h;
    // Nearly everything is ASCII or in one 256-character block (Cyrillic, Greek, Hebrew, ...).
    if ((ascii + top) * 10 < units * 9) return false;
    // Text has blanks and line breaks, or at least a variety of letters: one unit repeated over
    // and over is a pattern of bytes.
    if (ascii * 20 >= units) return true;
    std::array<bool, 256> lows{};
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint8_t lo = bigEndian ? p[2 * i + 1] : p[2 * i];
        const std::uint8_t hi = bigEndian ? p[2 * i] : p[2 * i + 1];
        if (hi == topHigh && !lows[lo]) lows[lo] = true, ++distinct;
    }
    return distinct >= 8;
}

TEncoding DetectEncoding(std::string_view bytes) {
    if (LooksUtf8(bytes)) return TEncoding::Utf8;
    if (bytes.size() < 2) return TEncoding::Ansi;
    const auto a = std::uint8_t(bytes[0]), b = std::uint8_t(bytes[1]);
    if (a == 0xFF && b == 0xFE) return TEncoding::Utf16LE;
    if (a == 0xFE && b == 0xFF) return TEncoding::Utf16BE;
    // Without a mark, UTF-16 shows in its byte pairs; judged on the same prefix as the text-or-bytes
    // decision, so a file taken for text is never then read as 8-bit bytes full of zeros.
    // A line feed byte of such text sits in a unit of its own (00 0A); 8-bit text with a stray zero
    // byte pairs its line feeds with letters, and stays 8-bit.
    const std::string_view head = bytes.substr(0, kUtf16ProbeSize);
    const auto breaksAreUnits = [head](bool bigEndian) {
        if (head.find('\n') == std::string_view::npos) return true;
        for (std::size_t i = 0; i + 1 < head.size(); i += 2)
            if (head[i + (bigEndian ? 1 : 0)] == '\n' && head[i + (bigEndian ? 0 : 1)] == '\0') return true;
        return false;
    };
    // The breaks are the cheaper look, and settle most 8-bit and binary files on their own.
    if (breaksAreUnits(false) && LooksMarklessUtf16(head, false)) return TEncoding::Utf16LE;
    if (breaksAreUnits(true) && LooksMarklessUtf16(head, true)) return TEncoding::Utf16BE;
    return TEncoding::Ansi;
}

// A sequence that begins at the probe's last byte needs up to three more to be judged.
bool LooksUtf8(std::istream& stream) { return LooksUtf8(peek(stream, kUtf8ProbeSize + 3)); }

TEncoding DetectEncoding(std::istream& stream) { return DetectEncoding(peek(stream, kUtf8ProbeSize + 3)); }

std::string_view ByteOrderMark(TEncoding encoding) {
    switch (encoding) {
    case TEncoding::Utf8: return "\xEF\xBB\xBF";
    case TEncoding::Utf16LE: return "\xFF\xFE";
    case TEncoding::Utf16BE: return "\xFE\xFF";
    default: return {};
    }
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

TTextCounts CountUtf8(std::string_view utf8) {
    // Every byte that is not a continuation starts a character, and a four-byte lead starts a
    // surrogate pair. Eight bytes are looked at at once: ASCII alone is passed over, and the
    // continuations (high bit set, next bit clear) of a word are counted together.
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const auto* p = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    std::int64_t continuations = 0, fourByteLeads = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        const std::uint64_t high = w & kHigh;
        if (!high) continue;
        // One bit per byte at its top; the multiplication adds the bytes up into the highest.
        continuations += static_cast<std::int64_t>((((high & ~(w << 1)) >> 7) * 0x0101010101010101ull) >> 56);
        // Bytes of F0 and above are rare: only then each byte is looked at.
        if (high & (w << 1) & (w << 2) & (w << 3))
            for (std::size_t k = 0; k < 8; ++k) fourByteLeads += static_cast<std::uint8_t>(p[i + k] - 0xF0) <= 4;
    }
    for (; i < n; ++i) {
        continuations += isContinuation(p[i]);
        fourByteLeads += static_cast<std::uint8_t>(p[i] - 0xF0) <= 4;
    }
    TTextCounts counts;
    counts.Characters = static_cast<std::int64_t>(n) - continuations;
    counts.Utf16Units = counts.Characters + fourByteLeads;
    return counts;
}

bool IsAscii(std::string_view bytes) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    // 64 bytes at a time, then a look: text that is not ASCII is told at its first letters, not
    // after a pass over the whole block.
    for (; i + 64 <= n; i += 64) {
        std::uint64_t any = 0;
        for (std::size_t k = 0; k < 64; k += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i + k, 8);
            any |= w;
        }
        if (any & kHigh) return false;
    }
    std::uint64_t any = 0;
    for (; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
    return (any & 0x80) == 0;
}

std::int32_t NextUtf8Char(std::string_view text, std::size_t& pos) {
    const auto* d = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    const std::uint8_t b0 = d[pos];
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int need;
    std::int32_t c;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) need = 1, c = b0 & 0x1F;
    else if (b0 == 0xE0) need = 2, c = 0, lo = 0xA0;
    else if (b0 >= 0xE1 && b0 <= 0xEF) need = 2, c = b0 & 0x0F;  // ED A0..BF: a lone surrogate, kept
    else if (b0 == 0xF0) need = 3, c = 0, lo = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) need = 3, c = b0 & 0x07;
    else if (b0 == 0xF4) need = 3, c = 4, hi = 0x8F;
    else {
        ++pos;
        return -1;
    }
    if (pos + need >= n || d[pos + 1] < lo || d[pos + 1] > hi) {
        ++pos;
        return -1;
    }
    for (int k = 2; k <= need; ++k)
        if (!isContinuation(d[pos + k])) {
            ++pos;
            return -1;
        }
    for (int k = 1; k <= need; ++k) c = (c << 6) | (d[pos + k] & 0x3F);
    pos += need + 1;
    return c;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    // First pass: the exact length, so the output is written once without growing.
    std::size_t len = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unitAt(p + 2 * i, bigEndian);
        if (u < 0x80) len += 1;
        else if (u < 0x800) len += 2;
        else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char16_t v = unitAt(p + 2 * i + 2, bigEndian);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                len += 4;
                ++i;
            } else {
                len += 3;
            }
        } else len += 3;
    }
    std::string out(len, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unitAt(p + 2 * i, bigEndian);
        if (u < 0x80) {
            *o++ = static_cast<unsigned char>(u);
        } else if (u < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (u >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else {
            char32_t c = u;
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
                const char16_t v = unitAt(p + 2 * i + 2, bigEndian);
                if (v >= 0xDC00 && v <= 0xDFFF) {
                    c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (v - 0xDC00);
                    ++i;
                }
            }
            if (c < 0x10000) {
                *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            } else {
                *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            }
        }
    }
    return out;
}

namespace {

// Calls put(unit) for every UTF-16 unit of the UTF-8 text.
template <typename Put>
void forEachUtf16Unit(std::string_view utf8, std::size_t* invalid, Put&& put) {
    std::size_t pos = 0, bad = 0;
    const auto* d = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    while (pos < n) {
        if (d[pos] < 0x80) {
            put(char16_t(d[pos++]));
            continue;
        }
        if (d[pos] >= 0xC2 && d[pos] <= 0xDF && pos + 1 < n && (d[pos + 1] & 0xC0) == 0x80) {
            put(char16_t(((d[pos] & 0x1F) << 6) | (d[pos + 1] & 0x3F)));
            pos += 2;
            continue;
        }
        const std::int32_t c = NextUtf8Char(utf8, pos);
        if (c < 0) {
            ++bad;
            put(char16_t(0xFFFD));
        } else if (c >= 0x10000) {
            put(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            put(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            put(char16_t(c));
        }
    }
    if (invalid) *invalid += bad;
}

}  // namespace

std::string Utf8ToUtf16Bytes(std::string_view utf8, bool bigEndian, std::size_t* invalid) {
    std::string out(utf8.size() * 2, '\0');  // never more units than bytes
    char* o = out.data();
    forEachUtf16Unit(utf8, invalid, [&](char16_t u) {
        putUnit(o, u, bigEndian);
        o += 2;
    });
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8, std::size_t* invalid) {
    std::u16string out;
    out.reserve(utf8.size());
    forEachUtf16Unit(utf8, invalid, [&](char16_t u) { out += u; });
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) putUnit(bytes.data() + 2 * i, text[i], false);
    return Utf16BytesToUtf8(bytes, false);
}

void TWideStrings::SetText(std::u16string_view text) {
    lines_.clear();
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x2028 || c == 0x2029) {
            lines_.emplace_back(text.substr(start, i - start));
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines_.emplace_back(text.substr(start));
}

std::u16string TWideStrings::GetText() const {
    std::u16string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) text += u"\r\n";
        text += lines_[i];
    }
    return text;
}

void ReadUnicodeText(std::istream& stream, TEncoding encoding, TWideStrings& list) {
    const std::string_view mark = ByteOrderMark(encoding);
    const std::string head = peek(stream, mark.size());
    if (!mark.empty() && head == mark) stream.seekg(static_cast<std::streamoff>(mark.size()), std::ios::cur);
    std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (encoding == TEncoding::Utf8) list.SetText(Utf8ToUtf16(bytes));
    else list.SetText(Utf8ToUtf16(Utf16BytesToUtf8(bytes, encoding == TEncoding::Utf16BE)));
}

void WriteUnicodeText(const TWideStrings& list, std::ostream& stream, TEncoding encoding, bool writeMark) {
    if (writeMark) stream << ByteOrderMark(encoding);
    const std::string utf8 = Utf16ToUtf8(list.GetText());
    switch (encoding) {
    case TEncoding::Utf8: stream << utf8; break;
    case TEncoding::Utf16LE: stream << Utf8ToUtf16Bytes(utf8, false); break;
    case TEncoding::Utf16BE: stream << Utf8ToUtf16Bytes(utf8, true); break;
    case TEncoding::Ansi: stream << EncodeByCharset(utf8, kCharsetWindows); break;
    }
}

std::vector<std::string> SplitAnsiLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

TLineBreakStyle DetectLineBreakStyle(std::string_view text) {
    const bool cr = std::memchr(text.data(), '\r', text.size()) != nullptr;
    const bool lf = std::memchr(text.data(), '\n', text.size()) != nullptr;
    if (cr && !lf) return TLineBreakStyle::Mac;
    if (lf && !cr) return TLineBreakStyle::Unix;
    return TLineBreakStyle::Dos;
}

std::string_view LineBreakText(TLineBreakStyle style) {
    switch (style) {
    case TLineBreakStyle::Unix: return "\n";
    case TLineBreakStyle::Mac: return "\r";
    default: return "\r\n";
    }
}

}  // namespace penwick
