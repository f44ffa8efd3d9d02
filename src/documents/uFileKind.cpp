#include "documents/uFileKind.h"

#include <array>

#include "base/uUtils.h"
#include "base/uCRC32.h"
#include "base/uCodepages.h"
#include "documents/uTextStream.h"

namespace penwick {

namespace {

bool isAsciiTextChar(std::uint8_t c) { return c == 9 || c == 10 || c == 13 || (c >= 32 && c < 127); }

// One byte order: share of units that look like text.
bool looksUtf16(std::string_view bytes, bool bigEndian) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    if (units < 2) return false;
    std::size_t ascii = 0;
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
            }
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) return false;
        if (hi == 0) {
            if (isAsciiTextChar(lo) || lo >= 0xA0) ++ascii;
        } else if (!(isAsciiTextChar(hi) && isAsciiTextChar(lo))) {
            // Two printable ASCII bytes say nothing: 8-bit text is made of them.
            ++highs[hi];
        }
    }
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

}  // namespace

bool LooksUnicodeText(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto a = std::uint8_t(bytes[0]), b = std::uint8_t(bytes[1]);
        if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF)) return true;
    }
    return looksUtf16(bytes, false) || looksUtf16(bytes, true);
}

bool IsBinaryPrefix(std::string_view prefix) {
    if (LooksUnicodeText(prefix.substr(0, kKindProbeSize))) return false;
    if (prefix.size() > 2 && prefix.substr(0, 3) == "\xEF\xBB\xBF") return false;
    return LooksBinaryPrefix(prefix.substr(0, 100));
}

bool IsBinaryFile(const std::string& fileName) { return IsBinaryPrefix(ReadFilePrefix(fileName, kKindProbeSize)); }

TFileInfo InspectFile(const std::string& fileName) {
    // One pass over blocks: the facts of a first open without keeping the file or its text.
    TTextDecoder decoder(nullptr, false);
    StreamTextFile(fileName, decoder);
    const TTextFacts& facts = decoder.Facts();
    TFileInfo info;
    info.Binary = IsBinaryPrefix(decoder.Head());
    info.Encoding = facts.Encoding;
    info.Charset = facts.LooksDos && facts.Encoding == TEncoding::Ansi ? kCharsetDos : facts.Charset;
    info.LineBreak = facts.LineBreak;
    info.Size = static_cast<std::int64_t>(facts.FileBytes);
    info.Crc = CrcText(facts.Crc);
    return info;
}

}  // namespace penwick
