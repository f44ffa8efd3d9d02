/*
 * Rewrites text held as UTF-8 bytes: it decodes backslash escapes, replaces a pattern once,
 * everywhere or until none remains, converts and checks line breaks, splits records at a separator
 * and compares ASCII names. The functions keep no state. ConvertLineBreaks hands off to
 * NormaliseLineBreaks or ReplaceText, ReplaceEvery falls back to ReplaceText, and SplitAt filters
 * what SplitFields returns. All line-break work goes through findBreak, which tests eight bytes
 * per step before it locates the exact byte.
 */
#include "base/uTextRewrite.h"

#include <cctype>

#include <unicode/uchar.h>

#include <cstdint>
#include <cstring>

#include "base/SynUnicode.h"

namespace penwick {

std::string DecodeEscapes(std::string_view text, std::string_view lineBreak) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        // A backslash at the very end was already copied above, so text[++i] is always in range
        // here.
        const char e = text[++i];
        switch (e) {
        case '\\': out += '\\'; break;
        case 'n': out += lineBreak; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'v': out += '\v'; break;
        case 'f': out += '\n'; break;
        case 's': out += ' '; break;
        default:
            // Digits stop when a fourth would be needed or the value would reach 256: "\300" reads
            // 3, then 30, rejects 300, emits character 30 and leaves the last "0" to be copied as
            // plain text.
            if (e >= '0' && e <= '9') {
                // The longest run of up to three digits whose value stays below 256.
                int value = 0;
                std::size_t j = i;
                while (j < text.size() && j < i + 3 && text[j] >= '0' && text[j] <= '9' &&
                       value * 10 + (text[j] - '0') < 256) {
                    value = value * 10 + (text[j] - '0');
                    ++j;
                }
                AppendUtf8(out, char32_t(value));
                // j - 1 because the for loop's ++i then lands on the first unread character.
                i = j - 1;
            } else {
                out += e;
            }
        }
    }
    return out;
}

std::string ReplaceText(std::string_view text, std::string_view pattern, std::string_view replacement, int flags) {
    if (text.empty() || pattern.empty()) return std::string(text);
    const bool all = flags & kReplaceAll;
    std::string out;
    if (!(flags & kReplaceIgnoreCase)) {
        std::size_t from = 0;
        for (;;) {
            // Matches never overlap: the search resumes after the replaced span, so "aaa" with
            // "aa" -> "b" gives "ba".
            const auto at = text.find(pattern, from);
            if (at == std::string_view::npos) break;
            out.append(text.substr(from, at - from)).append(replacement);
            from = at + pattern.size();
            if (!all) break;
        }
        return out.append(text.substr(from));
    }
    // Case-insensitive: compare character by character under simple case folding; the matched
    // span is measured in the text's own bytes, which may differ in length from the pattern's.
    std::vector<UChar32> folded;
    // NextUtf8Char advances p past one character, which is why the loop has no increment of its
    // own.
    for (std::size_t p = 0; p < pattern.size();) folded.push_back(u_foldCase(NextUtf8Char(pattern, p), U_FOLD_CASE_DEFAULT));
    std::size_t from = 0, pos = 0;
    while (pos < text.size()) {
        std::size_t q = pos;
        bool match = true;
        for (UChar32 want : folded) {
            if (q >= text.size() || u_foldCase(NextUtf8Char(text, q), U_FOLD_CASE_DEFAULT) != want) {
                match = false;
                break;
            }
        }
        if (match) {
            out.append(text.substr(from, pos - from)).append(replacement);
            // Resuming at q skips the span the match took in the text itself, not the pattern's
            // byte length.
            from = pos = q;
            if (!all) break;
        } else {
            // On a mismatch pos moves by one whole character, so a match is only tried at
            // character starts.
            NextUtf8Char(text, pos);
        }
    }
    return out.append(text.substr(from));
}

namespace {

// The position of the next CR or LF at or after `from`, or npos; eight bytes at a time.
std::size_t findBreak(std::string_view text, std::size_t from) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const char* d = text.data();
    const std::size_t n = text.size();
    std::size_t i = from;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        // memcpy loads the eight bytes with no alignment requirement.
        std::memcpy(&w, d + i, 8);
        // XOR turns each CR (or LF) byte into zero, and (x - ones) & ~x & highs is non-zero
        // exactly when some byte of x is zero; a hit stops the word loop and the byte loop below
        // finds the exact position.
        const std::uint64_t cr = w ^ (ones * 0x0D), lf = w ^ (ones * 0x0A);
        if (((cr - ones) & ~cr & highs) | ((lf - ones) & ~lf & highs)) break;
    }
    for (; i < n; ++i)
        if (d[i] == '\r' || d[i] == '\n') return i;
    return std::string_view::npos;
}

}  // namespace

bool LineBreaksAre(std::string_view text, std::string_view lineBreak) {
    for (std::size_t at = findBreak(text, 0); at != std::string_view::npos;) {
        // A CR directly followed by LF is one break of two bytes, a lone CR or LF is one byte:
        // "a\r\nb" passes for "\r\n" but fails for "\n".
        const std::size_t len = (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
        if (text.substr(at, len) != lineBreak) return false;
        at = findBreak(text, at + len);
    }
    return true;
}

std::string NormaliseLineBreaks(std::string_view text, std::string_view lineBreak) {
    std::string out;
    // About one extra byte in 16 for breaks that grow, as when LF becomes CR LF.
    out.reserve(text.size() + text.size() / 16);
    std::size_t from = 0;
    for (;;) {
        const auto at = findBreak(text, from);
        if (at == std::string_view::npos) break;
        out.append(text.substr(from, at - from)).append(lineBreak);
        from = at + ((text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1);
    }
    return out.append(text.substr(from));
}

std::string ConvertLineBreaks(std::string_view text, int style) {
    switch (style) {
    case 1: return NormaliseLineBreaks(text, "\r\n");
    case 2: return NormaliseLineBreaks(text, "\n");
    // Only CR LF pairs change here; a lone LF or a lone CR is kept.
    case 3: return ReplaceText(text, "\r\n", "\r", kReplaceAll);
    default: return std::string(text);
    }
}

std::string ReplaceEvery(std::string_view text, std::string_view pattern, std::string_view replacement) {
    if (pattern.empty()) return std::string(text);
    // With the pattern inside the replacement the loop below would find it again without end, so a
    // single pass of ReplaceText is made.
    if (replacement.find(pattern) != std::string_view::npos) return ReplaceText(text, pattern, replacement, kReplaceAll);
    std::string s(text);
    std::size_t from = 0;
    for (;;) {
        const auto at = s.find(pattern, from);
        if (at == std::string::npos) break;
        // Example: "a   b" with "  " -> " ": the match at 1 gives "a  b", the search restarts at
        // 0, finds 1 again and gives "a b".
        s.replace(at, pattern.size(), replacement);
        // No occurrence starts before `at`, and a new one must overlap the replacement's start.
        from = at >= pattern.size() - 1 ? at - (pattern.size() - 1) : 0;
    }
    return s;
}

std::vector<std::string> SplitFields(char separator, std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find(separator, from);
        // Without a further separator the piece runs to the end, so the text always yields one
        // piece more than it has separators; an empty text gives one empty piece.
        std::string_view piece = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        while (!piece.empty() && std::uint8_t(piece.front()) <= ' ') piece.remove_prefix(1);
        while (!piece.empty() && std::uint8_t(piece.back()) <= ' ') piece.remove_suffix(1);
        // The trimming above removes bytes 0 to 32 (space and control characters); bytes from 128
        // are kept.
        pieces.emplace_back(piece);
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return pieces;
}

std::vector<std::string> SplitAt(char separator, std::string_view text) {
    std::vector<std::string> pieces = SplitFields(separator, text);
    // Example: "a, ,b" split at ',' gives "a", "", "b" from SplitFields and "a", "b" here.
    std::erase_if(pieces, [](const std::string& p) { return p.empty(); });
    return pieces;
}

std::string StripCaptionChars(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '.' && c != '&' && c != ':') out += c;
    return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Bytes from 128 must match exactly; only ASCII pairs go through std::tolower.
        if (x != y && !(x < 128 && y < 128 && std::tolower(x) == std::tolower(y))) return false;
    }
    return true;
}

}  // namespace penwick
