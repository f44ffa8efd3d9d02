/*
 * Paints per-byte styles for text in a language described by a TCustomSyntax, one line per
 * styleLine call. The constructor builds the two keyword sets once, lowercasing them when the
 * syntax ignores case, so isKeyword only has to lowercase the word it looks up. styleLine first
 * finishes any block comment or string left open by the line above, then applies the whole-line
 * rules, then scans tokens. Callers must style lines in order and pass each call the state the
 * previous call left, since that integer is the only memory between lines.
 */
#include "documents/uCustomTokenizer.h"

#include <algorithm>
#include <cstring>

namespace penwick {

namespace {

// Characters painted as symbols outside words, strings and comments.
constexpr const char* kSymbols = "+-*/=<>!&|^~%()[]{};:,.?@#\\";

// States kept over a line break.
constexpr int kInBlockComment = 1;  // + the comment's index
// State 0 means nothing is open. Block comment pair b is stored as 1 + b and quote character q of
// Quotes as 32 + q, so the third quote leaves 34. styleLine tests the string range before the
// comment range.
constexpr int kInString = 32;       // + the quote's index

// ASCII only: 'A' (65) + 32 gives 'a' (97), and every other byte is returned as it is.
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as letters, so the bytes of a multibyte UTF-8 character stay inside a
// word.
inline bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}
inline bool isHex(char c) { return isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'f'); }

// An empty marker never matches, so empty comment strings in a syntax are ignored. pos must not
// exceed text.size(), or the unsigned subtraction wraps.
bool startsWith(std::string_view text, std::size_t pos, std::string_view what, bool caseSensitive) {
    if (what.empty() || text.size() - pos < what.size()) return false;
    if (caseSensitive) return text.compare(pos, what.size(), what) == 0;
    for (std::size_t i = 0; i < what.size(); ++i)
        if (lower(text[pos + i]) != lower(what[i])) return false;
    return true;
}

// Splits only on spaces, and runs of spaces are skipped. Duplicates collapse in the set.
std::unordered_set<std::string> wordSet(const std::string& words, bool caseSensitive) {
    std::unordered_set<std::string> set;
    std::size_t i = 0;
    while (i < words.size()) {
        while (i < words.size() && words[i] == ' ') ++i;
        std::size_t j = i;
        while (j < words.size() && words[j] != ' ') ++j;
        if (j > i) {
            std::string w = words.substr(i, j - i);
            if (!caseSensitive)
                for (char& c : w) c = lower(c);
            set.insert(std::move(w));
        }
        i = j;
    }
    return set;
}

}  // namespace

TCustomTokenizer::TCustomTokenizer(const TCustomSyntax& syntax)
    : syntax_(syntax),
      keywords_(wordSet(syntax.Keywords, syntax.CaseSensitive)),
      keywords2_(wordSet(syntax.Keywords2, syntax.CaseSensitive)) {}

// An empty set returns before the word is copied.
bool TCustomTokenizer::isKeyword(std::string_view word, const std::unordered_set<std::string>& set) const {
    if (set.empty()) return false;
    std::string w(word);
    if (!syntax_.CaseSensitive)
        for (char& c : w) c = lower(c);
    return set.count(w) != 0;
}

// Styles one line from pos (a line start) through its line break; returns the next line's start.
std::size_t TCustomTokenizer::styleLine(std::string_view text, std::size_t pos, int& state,
                                        unsigned char* styles) const {
    const TCustomSyntax& s = syntax_;
    const std::size_t n = text.size();
    // The break is CR, LF or CR LF: for "ab\r\n" at pos 0, eol is 2 and next is 4. The whole span,
    // break included, starts as csDefault so later paints override it.
    std::size_t eol = pos;
    while (eol < n && text[eol] != '\n' && text[eol] != '\r') ++eol;
    std::size_t next = eol;
    if (next < n && text[next] == '\r') ++next;
    if (next < n && text[next] == '\n') ++next;
    std::memset(styles + pos, csDefault, next - pos);

    auto paint = [&](std::size_t from, std::size_t to, int style) {
        std::memset(styles + from, style, to - from);
    };
    std::size_t i = pos;

    // Carried over from the line above.
    if (state >= kInString) {
        // The scan skips an escape and the byte after it, but an escape just before eol steps
        // alone. The string stays open when no unescaped quote is found.
        const char q = s.Quotes[static_cast<std::size_t>(state - kInString)];
        std::size_t j = i;
        while (j < eol && text[j] != q) j += (s.Escape && text[j] == s.Escape && j + 1 < eol) ? 2 : 1;
        if (j < eol) {
            paint(i, j + 1, csString);
            i = j + 1;
            state = 0;
        } else {
            paint(i, next, csString);
            return next;
        }
    } else if (state >= kInBlockComment) {
        const auto& close = s.BlockComments[static_cast<std::size_t>(state - kInBlockComment)].second;
        // The close marker is searched only up to eol, so it never matches across the line break.
        const std::size_t end = text.substr(0, eol).find(close, i);
        if (end == std::string_view::npos) {
            paint(i, next, csComment);
            return next;
        }
        paint(i, end + close.size(), csComment);
        i = end + close.size();
        state = 0;
    }

    std::size_t first = i;
    while (first < eol && (text[first] == ' ' || text[first] == '\t')) ++first;
    // i still equals pos only when no carried-over comment or string ended on this line.
    // Whole-line rules apply only then.
    if (i == pos) {
        // Whole-line comments and directives.
        if (pos < eol && !s.Column1Comments.empty() && s.Column1Comments.find(text[pos]) != std::string::npos) {
            paint(pos, eol, csComment);
            return next;
        }
        for (const auto& c : s.LineStartComments)
            if (startsWith(text, first, c, s.CaseSensitive)) {
                paint(first, eol, csComment);
                return next;
            }
        if (s.Directive && first < eol && text[first] == s.Directive) {
            bool comment = false;
            // A directive character that also begins a line comment (for example '#' as both)
            // leaves the line to the token scan.
            for (const auto& c : s.LineComments) comment = comment || startsWith(text, first, c, true);
            if (!comment) {
                paint(first, eol, csDirective);
                return next;
            }
        }
    }

    // Order decides ties: line comments beat block comments, then quotes, links, numbers, prefixed
    // variables, words and symbols.
    while (i < eol) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        bool done = false;
        for (const auto& lc : s.LineComments)
            if (startsWith(text, i, lc, true)) {
                paint(i, eol, csComment);
                i = eol;
                done = true;
                break;
            }
        if (done) break;
        for (std::size_t b = 0; b < s.BlockComments.size(); ++b) {
            const auto& [open, close] = s.BlockComments[b];
            if (!startsWith(text, i, open, true)) continue;
            const std::size_t end = text.substr(0, eol).find(close, i + open.size());
            if (end == std::string_view::npos) {
                paint(i, next, csComment);
                state = kInBlockComment + static_cast<int>(b);
                return next;
            }
            paint(i, end + close.size(), csComment);
            i = end + close.size();
            done = true;
            break;
        }
        if (done) continue;
        if (const auto q = s.Quotes.find(c); q != std::string::npos) {
            std::size_t j = i + 1;
            while (j < eol && text[j] != c) j += (s.Escape && text[j] == s.Escape && j + 1 < eol) ? 2 : 1;
            if (j < eol) {
                paint(i, j + 1, csString);
                i = j + 1;
            } else {
                // An unterminated string without MultiLineStrings stops at eol and leaves state at
                // 0.
                paint(i, s.MultiLineStrings ? next : eol, csString);
                if (s.MultiLineStrings) {
                    state = kInString + static_cast<int>(q);
                    return next;
                }
                i = eol;
            }
            continue;
        }
        if (s.Links && (startsWith(text, i, "http://", false) || startsWith(text, i, "https://", false) ||
                        startsWith(text, i, "ftp://", false) || startsWith(text, i, "www.", false) ||
                        startsWith(text, i, "mailto:", false) || startsWith(text, i, "file://", false))) {
            std::size_t j = i;
            while (j < eol && text[j] != ' ' && text[j] != '\t' && text[j] != '"' && text[j] != '<' &&
                   text[j] != '>' && text[j] != '\'')
                ++j;
            while (j > i && std::strchr(".,;:)!?", text[j - 1])) --j;
            paint(i, j, csLink);
            i = j;
            continue;
        }
        if (isDigit(c) || (c == '.' && i + 1 < eol && isDigit(text[i + 1])) ||
            (s.DollarHex && c == '$' && i + 1 < eol && isHex(text[i + 1]))) {
            std::size_t j = i + 1;
            while (j < eol) {
                const char d = text[j];
                // Hex letters include 'e', so "1e-5" continues through 'e'. The sign is accepted
                // only when DollarHex is off; with it on, the token stops at '-'.
                if (isHex(d) || d == '.' || d == '_' || d == 'x' || d == 'X' || d == 'h' || d == 'H') {
                    ++j;
                } else if ((d == '+' || d == '-') && (lower(text[j - 1]) == 'e') && !s.DollarHex) {
                    ++j;
                } else {
                    break;
                }
            }
            // A digit run glued to letters ("x86", "2nd") is part of a word, not a number.
            if (s.UnitSuffixes) {
                while (j < eol && (isAlpha(text[j]) || text[j] == '%')) ++j;
                paint(i, j, csNumber);
            } else if (j < eol && (isAlpha(text[j]) || s.IdentChars.find(text[j]) != std::string::npos)) {
                while (j < eol && (isAlpha(text[j]) || isDigit(text[j]) || text[j] == '_' ||
                                   s.IdentChars.find(text[j]) != std::string::npos))
                    ++j;
                if (isKeyword(text.substr(i, j - i), keywords_)) paint(i, j, csKeyword);
            } else {
                paint(i, j, csNumber);
                // Whole-line numeric keywords (LDraw line types) stay numbers.
                if (i == first && isKeyword(text.substr(i, j - i), keywords_)) paint(i, j, csKeyword);
            }
            i = j;
            continue;
        }
        // Braces are accepted so that "${name}" is one token. It is checked against keywords
        // first, then Keywords2, else it becomes a variable.
        if (!s.VarPrefixes.empty() && s.VarPrefixes.find(c) != std::string::npos && i + 1 < eol &&
            (isAlpha(text[i + 1]) || text[i + 1] == '_' || isDigit(text[i + 1]) || text[i + 1] == '{')) {
            // A prefixed word that is a keyword ("$find") stays a keyword.
            std::size_t j = i + 1;
            while (j < eol && (isAlpha(text[j]) || isDigit(text[j]) || text[j] == '_' || text[j] == '{' ||
                               text[j] == '}' || s.IdentChars.find(text[j]) != std::string::npos))
                ++j;
            const std::string_view word = text.substr(i, j - i);
            if (isKeyword(word, keywords_)) paint(i, j, csKeyword);
            else if (isKeyword(word, keywords2_)) paint(i, j, csKeyword2);
            else paint(i, j, csVariable);
            i = j;
            continue;
        }
        if (isAlpha(c) || c == '_' || s.IdentChars.find(c) != std::string::npos) {
            std::size_t j = i + 1;
            while (j < eol && (isAlpha(text[j]) || isDigit(text[j]) || text[j] == '_' ||
                               s.IdentChars.find(text[j]) != std::string::npos))
                ++j;
            const std::string_view word = text.substr(i, j - i);
            // Extra word characters make words of names ("R->B"), not of operators standing alone
            // (">>" closing a program): those stay symbols.
            if (std::none_of(word.begin(), word.end(), [](char ch) { return isAlpha(ch) || isDigit(ch) || ch == '_'; }) &&
                !isKeyword(word, keywords_) && !isKeyword(word, keywords2_)) {
                for (std::size_t k = i; k < j; ++k)
                    if (std::strchr(kSymbols, text[k])) paint(k, k + 1, csSymbol);
                i = j;
                continue;
            }
            bool comment = false;
            for (const auto& w : s.WordComments)
                comment = comment || (word.size() == w.size() && startsWith(word, 0, w, false));
            if (comment) {
                paint(i, eol, csComment);
                i = eol;
                break;
            }
            if (isKeyword(word, keywords_)) paint(i, j, csKeyword);
            else if (isKeyword(word, keywords2_)) paint(i, j, csKeyword2);
            i = j;
            continue;
        }
        // strchr finds the terminator when searching for a NUL byte, so c != 0 keeps a NUL in the
        // text from being painted as a symbol.
        if (std::strchr(kSymbols, c) && c != 0) paint(i, i + 1, csSymbol);
        ++i;
    }
    // A line that ends with nothing open leaves state at 0 for the next call.
    return next;
}

}  // namespace penwick
