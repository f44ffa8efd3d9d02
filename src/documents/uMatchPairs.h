#pragma once
// Brackets and keywords that belong together (begin/end, ( and )), per language, and the lookup
// that finds the partner of the token at the caret.
//
// Token kinds are those of lexstyle::pairkind (uLexerStyles.h): a token carries the kind its
// language gives it there (a C++ symbol, a C++ keyword), and a row pairs only tokens of its kind.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace penwick {

struct TPairRow {
    std::string Open;   // lower case
    std::string Close;  // lower case
    int Kind = 0;
};

struct TPairToken {
    std::string Text;
    int Kind = 0;
};

struct TPairMatch {
    // 0: the token is in no pair; 1: an opening whose closing was not found after it; 2: found;
    // -1, -2: likewise for a closing and its opening before it.
    int Result = 0;
    // Index of the partner token when Result is 2 or -2, else -1.
    std::ptrdiff_t Partner = -1;
};

// The rows of the language of that position name; empty for a language without pairs.
const std::vector<TPairRow>& PairRows(const std::string& positionName);

// Looks up the token at index caret among tokens, counting nesting: an opening of any row that
// shares the closing text (and kind) nests, so "begin try end end" pairs the outer begin with the
// last end. Texts compare in lower case; only tokens of the row's kind count.
TPairMatch MatchPairs(std::span<const TPairToken> tokens, std::size_t caret, const std::string& positionName);
TPairMatch MatchPairs(std::span<const TPairToken> tokens, std::size_t caret, const std::vector<TPairRow>& rows);

// The pair around the caret in a stretch of text: the token at the caret (or ending at it) and its
// partner. Tokens are words (a "/" before a letter belongs to the word, for closing tags), and
// single punctuation characters; blanks, control characters and bytes of UTF-8 characters are
// not tokens. Tokens compare in lower case, and a token at whose offset `skip` says yes (inside a
// comment or a string) does not count.
struct TPairSpans {
    int Result = 0;  // as TPairMatch::Result; 0: no pair token at the caret
    std::size_t Start = 0, End = 0;                // the token at the caret, as text offsets
    bool HasPartner = false;
    std::size_t PartnerStart = 0, PartnerEnd = 0;  // its partner, when found
};
// `window` is the text from offset `windowStart`; the caret is a text offset inside it.
TPairSpans FindPairAtCaret(std::string_view window, std::size_t windowStart, std::size_t caret,
                           const std::vector<TPairRow>& rows, const std::function<bool(std::size_t)>& skip = {});

}  // namespace penwick
