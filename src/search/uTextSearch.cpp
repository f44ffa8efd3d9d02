/*
 * Implements TTextSearcher's engines and the walks built on Find. A literal search runs byte-wise
 * through TLiteralScan or compares case-folded characters one by one. An expression is translated
 * so "\n" means any line break, and whole words become look-arounds. It is then compiled once for
 * PCRE2 with UTF, Unicode properties, multiline and invalid-UTF matching, under match, depth and
 * heap limits. Each match found is kept in last_ (for expressions also in the match data), which
 * AppendReplacement reads. A replacement must therefore follow the Find it belongs to. The search
 * history helpers live here too.
 */
#include "search/uTextSearch.h"

// Selects PCRE2's 8-bit API, so patterns and subjects are passed as UTF-8 bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>

#include "editing/uTextTransform.h"

namespace penwick {

namespace {

// Enough for any sensible expression over a long line; a hostile one stops with an error instead of
// running for minutes or exhausting the stack.
constexpr uint32_t kMatchLimit = 20'000'000;
constexpr uint32_t kDepthLimit = 10'000;
// PCRE2 takes the heap limit in kibibytes, so this allows 64 MiB.
constexpr std::size_t kHeapLimitKiB = 64 * 1024;

// Reads the UTF-8 character at `at` and sets *next past it. For `at` inside the text, U8_NEXT
// consumes an invalid sequence too and reports it as negative. That is turned into U+FFFD so
// callers can compare it like any character.
char32_t decodeAt(std::string_view text, std::size_t at, std::size_t* next) {
    UChar32 c = 0;
    int32_t i = static_cast<int32_t>(at);
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
    *next = static_cast<std::size_t>(i);
    return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
}

// Reads the character ending just before `at`, looking back no further than the text's start; an
// invalid sequence gives U+FFFD.
char32_t decodeBefore(std::string_view text, std::size_t at) {
    UChar32 c = 0;
    int32_t i = static_cast<int32_t>(at);
    U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), 0, i, c);
    return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
}

// ICU's simple default folding maps one code point to exactly one, so a folded pattern keeps its
// length in characters.
char32_t fold(char32_t c) { return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)); }

// The offset one character on: a CR LF pair is one step.
std::size_t stepOver(std::string_view text, std::size_t at) {
    // Past the end it still moves on by one, so loops bounded by `from <= end` end after an empty
    // match at the text's end.
    if (at >= text.size()) return at + 1;
    // Stepping over the whole pair keeps the next search from starting between CR and LF, where
    // "^" would see an empty line.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') return at + 2;
    std::size_t next = at;
    decodeAt(text, at, &next);
    // The fallback keeps the offset moving even if the decoder did not advance.
    return next > at ? next : at + 1;
}

// Folds every character and re-encodes it as UTF-8 (four bytes hold any code point). PutInHistory
// compares through it, so entries that differ only in case are one entry.
std::string foldAll(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = fold(decodeAt(s, i, &i));
        char buf[4];
        int32_t n = 0;
        UBool err = false;
        U8_APPEND(reinterpret_cast<uint8_t*>(buf), n, 4, static_cast<UChar32>(c), err);
        (void)err;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

// The pattern as PCRE2 reads it: "\n" becomes "\R" (any line break; the compile context limits \R
// to CR, LF and CR LF) outside a character class and "\r\n" inside one. `origin` maps each
// offset of the result back to the pattern typed, so error positions point at what the user wrote.
std::string translatePattern(std::string_view p, std::vector<std::size_t>& origin) {
    std::string out;
    bool inClass = false;
    bool quoted = false;  // inside \Q...\E
    // Every byte a piece adds records the typed offset it came from; for "\R" both bytes map to
    // the typed backslash.
    auto put = [&](std::string_view piece, std::size_t from) {
        out += piece;
        origin.insert(origin.end(), piece.size(), from);
    };
    for (std::size_t i = 0; i < p.size();) {
        if (quoted) {
            // Inside a quote everything is literal, so "\n" there stays two characters; only "\E"
            // ends the quote.
            if (p.compare(i, 2, "\\E") == 0) {
                quoted = false;
                put("\\E", i);
                i += 2;
            } else {
                put(p.substr(i, 1), i);
                ++i;
            }
            continue;
        }
        const char c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            const char e = p[i + 1];
            // For example "a\nb" becomes "a\Rb", while "[\n]" becomes "[\r\n]", since \R has no
            // meaning inside a class.
            if (e == 'n') put(inClass ? "\\r\\n" : "\\R", i);
            else if (e == 'Q') {
                quoted = true;
                put("\\Q", i);
            } else put(p.substr(i, 2), i);
            i += 2;
            continue;
        }
        if (!inClass && c == '[') {
            inClass = true;
            put("[", i++);
            // A "]" (after an optional "^") right at the start is a literal member.
            if (i < p.size() && p[i] == '^') put("^", i++);
            if (i < p.size() && p[i] == ']') put("]", i++);
            continue;
        }
        // A POSIX name such as "[:alpha:]" inside a class is copied whole, so its "]" does not
        // close the class.
        if (inClass && c == '[' && i + 1 < p.size() && p[i + 1] == ':') {
            const std::size_t close = p.find(":]", i + 2);
            if (close != std::string_view::npos) {
                put(p.substr(i, close + 2 - i), i);
                i = close + 2;
                continue;
            }
        }
        // Any other "]" closes the class, including one after a backslash-free character such as
        // in "[a]".
        if (inClass && c == ']') inClass = false;
        put(p.substr(i, 1), i);
        ++i;
    }
    // An unfinished \Q is closed here, so the quoted text cannot swallow the suffix
    // wholeWordPattern appends.
    if (quoted) put("\\E", p.size());
    // The extra entry lets an error reported at the translated pattern's very end map to the end
    // of the typed pattern.
    origin.push_back(p.size());
    return out;
}

// Whole words for an expression are part of the expression, so an alternative that is a whole
// word is found where a shorter one is not ("ab|abc" in "abc"). The class is IsWordCharacter's.
std::string wholeWordPattern(const std::string& inner, std::vector<std::size_t>& origin) {
    static const std::string before = "(?<![\\p{L}\\p{Nd}_])(?:";
    static const std::string after = ")(?![\\p{L}\\p{Nd}_])";
    // Offsets in the added prefix map to the typed pattern's start. Those in the suffix map to its
    // end, and they go before the final entry, so that entry stays last.
    origin.insert(origin.begin(), before.size(), 0);
    origin.insert(origin.end() - 1, after.size(), origin.back());
    return before + inner + after;
}

}  // namespace

// Owns the PCRE2 objects of one compiled expression and frees each one that was created; the JIT
// stack exists only when JIT compiling succeeded.
struct TTextSearcher::Regex {
    pcre2_code* Code = nullptr;
    pcre2_match_data* Data = nullptr;
    pcre2_match_context* Match = nullptr;
    pcre2_jit_stack* Stack = nullptr;
    uint32_t Groups = 0;  // capture groups besides group 0
    ~Regex() {
        if (Data) pcre2_match_data_free(Data);
        if (Match) pcre2_match_context_free(Match);
        if (Stack) pcre2_jit_stack_free(Stack);
        if (Code) pcre2_code_free(Code);
    }
};

TTextSearcher::TTextSearcher(const TSearchQuery& query) : query_(query) {
    // An empty pattern sets nothing up; Find then returns no match for any text.
    if (query_.Pattern.empty()) return;
    if (!query_.Regular) {
        if (!query_.MatchCase) {
            // folded_ keeps the pattern as folded code points, which findPlain compares whenever
            // the byte scan is not set up.
            for (std::size_t i = 0; i < query_.Pattern.size();) folded_ += fold(decodeAt(query_.Pattern, i, &i));
            // Outside ASCII only the Kelvin sign and the long s fold onto ASCII letters (k, s).
            if (std::all_of(folded_.begin(), folded_.end(), [](char32_t c) { return c < 0x80 && c != U'k' && c != U's'; }))
                bytes_ = TLiteralScan(std::string(folded_.begin(), folded_.end()), true);
        } else {
            // With case matched, the pattern's bytes are searched as they stand.
            bytes_ = TLiteralScan(query_.Pattern, false);
        }
        return;
    }
    std::vector<std::size_t> origin;
    std::string pattern = translatePattern(query_.Pattern, origin);
    if (query_.WholeWord) pattern = wholeWordPattern(pattern, origin);
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    // Both "^"/"$" in multiline mode and \R treat only CR, LF and CR LF as breaks.
    pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
    pcre2_set_bsr(cc, PCRE2_BSR_ANYCRLF);
    // PCRE2_MATCH_INVALID_UTF lets a subject hold invalid UTF-8 without an error; such bytes are
    // never part of a match.
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF;
    if (!query_.MatchCase) options |= PCRE2_CASELESS;
    int code = 0;
    PCRE2_SIZE offset = 0;
    re_ = std::make_unique<Regex>();
    re_->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &code, &offset, cc);
    pcre2_compile_context_free(cc);
    if (!re_->Code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(code, message, sizeof message);
        // offset counts bytes of the translated pattern and is clamped into origin. For "a\n("
        // origin is 0,1,1,3,4, so translated offset 2, inside "\R", maps back to typed byte 1, the
        // backslash.
        const std::size_t byte = origin[std::min<std::size_t>(offset, origin.size() - 1)];
        // The position counts characters of the pattern typed.
        long chars = 0;
        // Counting characters rather than bytes makes a multibyte character one position in the
        // message.
        for (std::size_t i = 0; i < byte && i < query_.Pattern.size();) {
            decodeAt(query_.Pattern, i, &i);
            ++chars;
        }
        re_.reset();
        throw ESearchError(reinterpret_cast<const char*>(message), chars);
    }
    pcre2_pattern_info(re_->Code, PCRE2_INFO_CAPTURECOUNT, &re_->Groups);
    // The match data is sized for the pattern's own groups, which AppendReplacement reads back.
    re_->Data = pcre2_match_data_create_from_pattern(re_->Code, nullptr);
    re_->Match = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(re_->Match, kMatchLimit);
    pcre2_set_depth_limit(re_->Match, kDepthLimit);
    pcre2_set_heap_limit(re_->Match, kHeapLimitKiB);
    // JIT is optional: if it fails the interpreter runs under the same limits. The JIT stack
    // starts at 32 KiB and may grow to 4 MiB.
    if (pcre2_jit_compile(re_->Code, PCRE2_JIT_COMPLETE) == 0) {
        re_->Stack = pcre2_jit_stack_create(32 * 1024, 4 * 1024 * 1024, nullptr);
        pcre2_jit_stack_assign(re_->Match, nullptr, re_->Stack);
    }
}

TTextSearcher::~TTextSearcher() = default;

// The text's ends count as non-word, so a match at the start or end of the text needs only its
// other side checked.
bool TTextSearcher::isWholeWord(std::string_view text, TMatchRange m) const {
    if (m.Start > 0 && IsWordCharacter(decodeBefore(text, m.Start))) return false;
    std::size_t next = 0;
    if (m.End < text.size() && IsWordCharacter(decodeAt(text, m.End, &next))) return false;
    return true;
}

std::optional<TMatchRange> TTextSearcher::Find(std::string_view text, std::size_t from, std::size_t end,
                                               bool notEmptyAtFrom) {
    // end is clamped first, so callers may pass any large value for "to the end".
    end = std::min(end, text.size());
    if (query_.Pattern.empty()) return std::nullopt;
    while (from <= end) {
        std::optional<TMatchRange> m = query_.Regular ? findRegex(text, from, end, notEmptyAtFrom) : findPlain(text, from, end);
        if (!m) return std::nullopt;
        // Expressions carry the word check inside their pattern; only literal searches are checked
        // here. A literal pattern is non-empty here, so notEmptyAtFrom has nothing to bar for it.
        if (!query_.WholeWord || query_.Regular || isWholeWord(text, *m)) {
            // AppendReplacement's group 0 is copied from last_, so this must be the match just
            // returned.
            last_ = *m;
            return m;
        }
        // Not a whole word: try again one character after this match's start.
        from = stepOver(text, m->Start);
        notEmptyAtFrom = false;
    }
    return std::nullopt;
}

std::optional<TMatchRange> TTextSearcher::findPlain(std::string_view text, std::size_t from, std::size_t end) {
    // Cutting the haystack at end keeps any match from running past the scope.
    const std::string_view hay = text.substr(0, end);
    if (bytes_.Active()) {
        const std::size_t at = bytes_.Find(hay, from);
        if (at == std::string_view::npos) return std::nullopt;
        return TMatchRange{at, at + bytes_.Needle().size()};
    }
    // Character by character, each folded; starts only at character boundaries.
    for (std::size_t i = from; i < hay.size();) {
        std::size_t next = i, j = i;
        std::size_t k = 0;
        for (; k < folded_.size() && j < hay.size(); ++k) {
            std::size_t after = j;
            if (fold(decodeAt(hay, j, &after)) != folded_[k]) break;
            j = after;
        }
        // k reaching the folded length means every pattern character matched. j ends the match,
        // which can differ in bytes from the pattern because folded characters may encode to other
        // lengths.
        if (k == folded_.size()) return TMatchRange{i, j};
        decodeAt(hay, i, &next);
        i = next > i ? next : i + 1;
    }
    return std::nullopt;
}

std::optional<TMatchRange> TTextSearcher::findRegex(std::string_view text, std::size_t from, std::size_t end,
                                                    bool notEmptyAtFrom) {
    uint32_t options = notEmptyAtFrom ? PCRE2_NOTEMPTY_ATSTART : 0;
    // A scope that ends inside a line does not end a line: "$" matches there only at a real break.
    if (end < text.size() && text[end] != '\r' && text[end] != '\n') options |= PCRE2_NOTEOL;
    // The subject stops at end, so nothing past it is matched. The start offset `from` still lets
    // "^" and look-behind see the text before it.
    const int rc = pcre2_match(re_->Code, reinterpret_cast<PCRE2_SPTR>(text.data()), end, from, options, re_->Data,
                               re_->Match);
    if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
    // Hitting a limit is reported as the expression's fault rather than as no match, so a run is
    // never silently incomplete.
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
        rc == PCRE2_ERROR_JIT_STACKLIMIT)
        throw ESearchError("The regular expression needs too much work on this text and was stopped");
    if (rc < 0) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(rc, message, sizeof message);
        throw ESearchError(reinterpret_cast<const char*>(message));
    }
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(re_->Data);
    // The max guards a match whose end precedes its start, which \K inside a look-ahead can
    // produce.
    return TMatchRange{v[0], std::max(v[0], v[1])};
}

void TTextSearcher::AppendReplacement(std::string_view text, std::string_view replacement, std::string_view lineBreak,
                                      std::string& out) const {
    // A literal search copies the replacement as typed, with no escapes or group references.
    if (!query_.Regular) {
        out += replacement;
        return;
    }
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(re_->Data);
    const uint32_t pairs = pcre2_get_ovector_count(re_->Data);
    auto group = [&](uint32_t n) {
        if (n == 0) {
            // Group 0 comes from last_, since the match data's own span may be shaped by \K.
            out += text.substr(last_.Start, last_.End - last_.Start);
            return;
        }
        // A group number beyond the pattern's, or a group that took no part in the match, adds
        // nothing.
        if (n > re_->Groups || n >= pairs || v[2 * n] == PCRE2_UNSET) return;
        out += text.substr(v[2 * n], v[2 * n + 1] - v[2 * n]);
    };
    auto digit = [&](std::size_t i) { return i < replacement.size() && replacement[i] >= '0' && replacement[i] <= '9'; };
    for (std::size_t i = 0; i < replacement.size();) {
        const char c = replacement[i];
        if (c == '$' && i + 1 < replacement.size()) {
            if (replacement[i + 1] == '$') {
                out += '$';
                i += 2;
                continue;
            }
            if (digit(i + 1)) {
                uint32_t n = static_cast<uint32_t>(replacement[i + 1] - '0');
                std::size_t used = 2;
                if (digit(i + 2)) {
                    const uint32_t two = n * 10 + static_cast<uint32_t>(replacement[i + 2] - '0');
                    // Two digits form one number only when that group exists: with three groups,
                    // "$12" is group 1 followed by "2".
                    if (two <= re_->Groups) {
                        n = two;
                        used = 3;
                    }
                }
                group(n);
                i += used;
                continue;
            }
            if (replacement[i + 1] == '{') {
                std::size_t j = i + 2;
                uint32_t n = 0;
                while (digit(j) && j < i + 5) n = n * 10 + static_cast<uint32_t>(replacement[j++] - '0');
                // A "${" not closed right after its digits falls through and is copied as plain
                // text.
                if (j > i + 2 && j < replacement.size() && replacement[j] == '}') {
                    group(n);
                    i = j + 1;
                    continue;
                }
            }
        }
        if (c == '\\' && i + 1 < replacement.size()) {
            const char e = replacement[i + 1];
            // Backslash references take one digit only, so "\12" is group 1 followed by "2".
            if (e >= '0' && e <= '9') group(static_cast<uint32_t>(e - '0'));
            else if (e == 'n') out += lineBreak;
            else if (e == 't') out += '\t';
            else if (e == '\\') out += '\\';
            else out.append(replacement.substr(i, 2));
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
}

// Visits the matches in [from, end] in order until visit returns false; the count includes the
// match whose visit stopped the walk.
std::size_t ForEachMatch(TTextSearcher& searcher, std::string_view text, std::size_t from, std::size_t end,
                         const std::function<bool(const TMatchRange&)>& visit) {
    end = std::min(end, text.size());
    std::size_t count = 0;
    bool notEmpty = false;
    while (from <= end) {
        const auto m = searcher.Find(text, from, end, notEmpty);
        if (!m) break;
        ++count;
        if (!visit(*m)) break;
        // After a non-empty match an empty one is barred at its end. So "a*" over "ab" yields "a"
        // at 0, then the empty match at 2, and stepping past 2 ends the walk.
        if (m->Empty()) {
            from = stepOver(text, m->End);
            notEmpty = false;
        } else {
            from = m->End;
            notEmpty = true;
        }
    }
    return count;
}

// Searches one slice of about sliceBytes bytes, at least one, and returns true while text remains,
// false once the walk is done. Matches must start inside the slice but may end up to lookahead_
// bytes past it.
bool TMatchWalk::Step(TTextSearcher& searcher, std::string_view text, std::size_t sliceBytes,
                      const std::function<void(const TMatchRange&)>& visit) {
    const std::size_t size = text.size();
    std::size_t sliceEnd = std::min(size, next_ + std::max<std::size_t>(sliceBytes, 1));
    // A slice never ends inside a character or between the CR and LF of one line break: a search
    // starting there would see a line start or a broken character that one pass never sees.
    while (sliceEnd < size && ((static_cast<unsigned char>(text[sliceEnd]) & 0xC0) == 0x80 ||
                               (text[sliceEnd] == '\n' && text[sliceEnd - 1] == '\r')))
        ++sliceEnd;
    const std::size_t searchEnd = std::min(size, sliceEnd + lookahead_);
    // The slice is over once nothing more can start in it; the next one begins at its end, where
    // no match ended (else next_ would be past it already).
    auto endSlice = [&] {
        next_ = sliceEnd;
        notEmpty_ = false;
        return true;
    };
    while (!done_) {
        if (next_ > size) break;
        // Past the slice with text left, the slice is finished; next_ stays where the last match
        // put it.
        if (next_ >= sliceEnd && sliceEnd < size) return true;
        std::optional<TMatchRange> m = searcher.Find(text, next_, searchEnd, notEmpty_);
        // A match cut off by the look-ahead is looked for again over the rest of the text; it
        // starts no later than the one found, so this search is as short as the match.
        if (m && m->End == searchEnd && searchEnd < size) m = searcher.Find(text, next_, size, notEmpty_);
        if (!m) {
            // No match with the search already reaching the text's end means the walk is done.
            if (searchEnd >= size) break;
            return endSlice();
        }
        // A match starting in the next slice is not counted now; that slice searches again from
        // its start and finds it there.
        if (m->Start >= sliceEnd && sliceEnd < size) return endSlice();
        ++count_;
        visit(*m);
        if (m->Empty()) {
            next_ = stepOver(text, m->End);
            notEmpty_ = false;
        } else {
            next_ = m->End;
            notEmpty_ = true;
        }
    }
    done_ = true;
    return false;
}

// Looks back through windows of 4096 bytes, then 16384, 65536 and so on, each widened to a line
// start. Only matches ending by `before` are seen, and it stops at the first window holding one or
// once the window reaches `from`.
std::optional<TMatchRange> FindLastBefore(TTextSearcher& searcher, std::string_view text, std::size_t from,
                                          std::size_t before) {
    before = std::min(before, text.size());
    std::size_t window = 4096;
    std::size_t lo = before;
    while (true) {
        lo = before - from > window ? before - window : from;
        // Begin the walk at a line start, so "^" and look-behind see what they would from further back.
        while (lo > from && text[lo - 1] != '\n' && text[lo - 1] != '\r') --lo;
        std::optional<TMatchRange> last;
        ForEachMatch(searcher, text, lo, before, [&](const TMatchRange& m) {
            last = m;
            return true;
        });
        if (last || lo == from) return last;
        window *= 4;
    }
}

// r.Text covers only the span from the first match's start to the last match's end. copied marks
// how much of the original inside that span has been written out. A match refused by goOn ends the
// run uncounted.
TReplaceAllResult ReplaceAllIn(TTextSearcher& searcher, std::string_view text, std::size_t from, std::size_t end,
                               std::string_view replacement, std::string_view lineBreak,
                               const std::function<bool(std::size_t at)>& goOn) {
    TReplaceAllResult r;
    std::size_t copied = 0;  // the original text is copied up to here
    std::string piece;
    ForEachMatch(searcher, text, from, end, [&](const TMatchRange& m) {
        if (goOn && !goOn(m.Start)) {
            r.Stopped = true;
            return false;
        }
        if (r.Matches++ == 0) {
            r.Start = m.Start;
            copied = m.Start;
        }
        piece.clear();
        searcher.AppendReplacement(text, replacement, lineBreak, piece);
        r.End = m.End;
        // A replacement equal to the matched text counts as a match but not as replaced; its
        // original text is copied later along with what surrounds it.
        if (piece == text.substr(m.Start, m.End - m.Start)) return true;
        r.Text.append(text.substr(copied, m.Start - copied));
        r.Text += piece;
        copied = m.End;
        ++r.Replaced;
        return true;
    });
    // The original text between the last change and the last match's end closes the span.
    if (r.Matches) r.Text.append(text.substr(copied, r.End - copied));
    return r;
}

std::vector<std::string> ExtractMatches(TTextSearcher& searcher, std::string_view text) {
    std::vector<std::string> out;
    ForEachMatch(searcher, text, 0, text.size(), [&](const TMatchRange& m) {
        out.emplace_back(text.substr(m.Start, m.End - m.Start));
        return true;
    });
    return out;
}

std::string SearchErrorText(const ESearchError& e) {
    std::string s = e.what();
    // Positions are kept 0-based and shown 1-based; a negative one means the error has no
    // position.
    if (e.Position() >= 0) s += " (at character " + std::to_string(e.Position() + 1) + ")";
    return s;
}

// Moves `text` to the front and removes every entry equal to it after case folding; an empty text
// is never stored.
void PutInHistory(std::vector<std::string>& history, const std::string& text) {
    if (text.empty()) return;
    const std::string key = foldAll(text);
    std::erase_if(history, [&](const std::string& h) { return foldAll(h) == key; });
    history.insert(history.begin(), text);
}

std::vector<std::string> SplitHistory(std::string_view stored) {
    std::vector<std::string> out;
    std::size_t i = 0;
    // Splits at CR or LF and drops empty pieces, such as the one between a CR LF pair.
    while (i <= stored.size()) {
        std::size_t j = stored.find_first_of("\r\n", i);
        if (j == std::string_view::npos) j = stored.size();
        if (j > i) out.emplace_back(stored.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

std::string JoinHistory(const std::vector<std::string>& history, std::size_t limit) {
    std::string out;
    // At most `limit` entries are kept, joined with CR LF, which SplitHistory reads back.
    for (std::size_t i = 0; i < history.size() && i < limit; ++i) {
        if (i) out += "\r\n";
        out += history[i];
    }
    return out;
}

}  // namespace penwick
