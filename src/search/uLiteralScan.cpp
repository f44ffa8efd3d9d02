#include "search/uLiteralScan.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "search/uTextSearch.h"

namespace penwick {

namespace {

// How common each byte is in source code and prose (0 rarest, 255 most common), counted once over
// system headers, documentation and scripts. Only the order matters: the needle's rarest byte is
// the one looked for, so candidates that fail are few.
constexpr unsigned char kByteRank[256] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   196, 245, 9,   84,  81,  10,  11,
    12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,
    255, 160, 207, 205, 163, 158, 170, 197, 231, 232, 229, 166, 233, 215, 218, 235,
    211, 203, 201, 190, 186, 192, 185, 172, 182, 191, 209, 206, 213, 199, 216, 154,
    168, 219, 193, 226, 208, 234, 200, 198, 188, 227, 164, 187, 225, 204, 222, 224,
    217, 169, 223, 236, 230, 195, 189, 173, 194, 184, 161, 179, 171, 177, 135, 246,
    181, 247, 220, 244, 242, 254, 239, 228, 238, 251, 183, 214, 243, 237, 250, 248,
    241, 175, 249, 252, 253, 240, 212, 202, 210, 221, 174, 180, 165, 178, 148, 28,
    153, 144, 149, 138, 110, 115, 118, 125, 116, 109, 86,  123, 127, 100, 119, 130,
    91,  104, 105, 96,  129, 99,  131, 103, 102, 108, 97,  92,  114, 106, 101, 111,
    156, 120, 90,  124, 139, 121, 94,  122, 113, 134, 98,  107, 87,  112, 89,  95,
    155, 128, 147, 133, 142, 152, 136, 132, 151, 126, 145, 143, 146, 150, 159, 140,
    29,  30,  157, 162, 88,  93,  76,  31,  74,  77,  63,  64,  66,  54,  137, 117,
    176, 167, 69,  32,  33,  34,  61,  83,  82,  79,  35,  36,  37,  38,  39,  40,
    85,  80,  141, 75,  72,  73,  71,  67,  68,  65,  55,  41,  56,  57,  42,  78,
    70,  43,  44,  58,  59,  45,  60,  46,  47,  48,  49,  50,  51,  62,  52,  53,
};

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
bool holdsKOrS(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return lowerAscii(c) == 'k' || lowerAscii(c) == 's'; });
}

// The first of two bytes in [p, end), or null: a memchr for either.
const char* findEither(const char* p, const char* end, char a, char b) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
    while (end - p >= 32) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const int mx = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)));
        const int my = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(y, va), _mm_cmpeq_epi8(y, vb)));
        if (mx | my) {
            const unsigned both = static_cast<unsigned>(mx) | (static_cast<unsigned>(my) << 16);
            return p + __builtin_ctz(both);
        }
        p += 32;
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b) return p;
    return nullptr;
}

// The literal an expression's matches begin with (see RequiredLiteral); empty when there is none.
std::string expressionPrefix(std::string_view p) {
    if (p.find('|') != std::string_view::npos) return {};
    std::size_t i = 0;
    // Zero-width openers: the match still begins with what follows them.
    for (;;) {
        if (i < p.size() && p[i] == '^') ++i;
        else if (p.compare(i, 2, "\\b") == 0) i += 2;
        else break;
    }
    std::string literal;
    while (i < p.size()) {
        char c = p[i];
        std::size_t width = 1;
        if (c == '\\') {
            // Only an escaped punctuation character stands for itself; "\d", "\Q", "\x41" and the
            // like mean more.
            if (i + 1 >= p.size()) break;
            c = p[i + 1];
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80 || u <= ' ' || std::isalnum(u)) break;
            width = 2;
        } else if (static_cast<unsigned char>(c) >= 0x80 || std::strchr("^$.|?*+()[]{}", c)) {
            break;
        }
        const std::size_t next = i + width;
        // "a?", "a*", "a{0,2}" may leave the character out; "a+" keeps it.
        if (next < p.size() && (p[next] == '?' || p[next] == '*' || p[next] == '{')) break;
        literal += c;
        i = next;
    }
    return literal;
}

}  // namespace

TLiteralScan::TLiteralScan(std::string needle, bool foldAscii) : needle_(std::move(needle)), fold_(foldAscii) {
    if (fold_) std::transform(needle_.begin(), needle_.end(), needle_.begin(), lowerAscii);
    auto rank = [&](char c) {
        const unsigned char lo = static_cast<unsigned char>(fold_ ? lowerAscii(c) : c);
        const unsigned char up = static_cast<unsigned char>(fold_ ? upperAscii(c) : c);
        return std::max(kByteRank[lo], kByteRank[up]);
    };
    for (std::size_t i = 1; i < needle_.size(); ++i)
        if (rank(needle_[i]) < rank(needle_[rare_])) rare_ = i;
    rare2_ = rare_ == 0 ? std::min<std::size_t>(1, needle_.size() - 1) : 0;
    for (std::size_t i = 0; i < needle_.size(); ++i)
        if (i != rare_ && rank(needle_[i]) < rank(needle_[rare2_])) rare2_ = i;
    // A byte this rare stops the library's memchr seldom enough that it beats looking at pairs.
    constexpr unsigned char kRareEnough = 200;
    pairs_ = needle_.size() > 1 && rank(needle_[rare_]) >= kRareEnough;
    if (!needle_.empty()) {
        rareLow_ = needle_[rare_];
        rareHigh_ = fold_ ? upperAscii(rareLow_) : rareLow_;
        rare2Low_ = needle_[rare2_];
        rare2High_ = fold_ ? upperAscii(rare2Low_) : rare2Low_;
    }
}

bool TLiteralScan::matchesAt(const char* p) const {
    if (!fold_) return std::memcmp(p, needle_.data(), needle_.size()) == 0;
    for (std::size_t i = 0; i < needle_.size(); ++i)
        if (lowerAscii(p[i]) != needle_[i]) return false;
    return true;
}

std::size_t TLiteralScan::Find(std::string_view hay, std::size_t from) const {
    const std::size_t n = needle_.size();
    if (n == 0 || hay.size() < n || from > hay.size() - n) return std::string_view::npos;
    const char* base = hay.data();
#if defined(__SSE2__)
    // Sixteen starts at a time: a start is a candidate where both rare bytes sit at their offsets,
    // which few places are even when one of the bytes is common.
    if (n > 1 && pairs_) {
        const __m128i lo1 = _mm_set1_epi8(rareLow_), hi1 = _mm_set1_epi8(rareHigh_);
        const __m128i lo2 = _mm_set1_epi8(rare2Low_), hi2 = _mm_set1_epi8(rare2High_);
        const std::size_t last = hay.size() - n;  // the last start that leaves room for the needle
        std::size_t start = from;
        for (; start + 16 <= last + 1; start += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + start + rare_));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + start + rare2_));
            const __m128i both = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, lo1), _mm_cmpeq_epi8(a, hi1)),
                                               _mm_or_si128(_mm_cmpeq_epi8(b, lo2), _mm_cmpeq_epi8(b, hi2)));
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
                const std::size_t at = start + static_cast<std::size_t>(__builtin_ctz(mask));
                if (matchesAt(base + at)) return at;
            }
        }
        for (; start <= last; ++start)
            if (matchesAt(base + start)) return start;
        return std::string_view::npos;
    }
#endif
    // The rare byte of a match that begins at or after `from` and fits lies in [first, end).
    const char* at = base + from + rare_;
    const char* const end = base + (hay.size() - n) + rare_ + 1;
    while (at < end) {
        const char* hit = rareLow_ == rareHigh_
                              ? static_cast<const char*>(std::memchr(at, rareLow_, static_cast<std::size_t>(end - at)))
                              : findEither(at, end, rareLow_, rareHigh_);
        if (!hit) break;
        const char* start = hit - rare_;
        if (matchesAt(start)) return static_cast<std::size_t>(start - base);
        at = hit + 1;
    }
    return std::string_view::npos;
}

TLiteralScan RequiredLiteral(const TSearchQuery& query) {
    std::string literal = query.Regular ? expressionPrefix(query.Pattern) : query.Pattern;
    if (literal.empty() || !isAscii(literal)) return {};
    if (!query.MatchCase && holdsKOrS(literal)) return {};
    return TLiteralScan(std::move(literal), !query.MatchCase);
}

}  // namespace penwick
