#pragma once
// Finding and replacing in a document's text, as the editor holds it: UTF-8 bytes, offsets in bytes.
//
// Two engines answer the same questions. The plain one looks for the text as typed, with simple
// (one-to-one) Unicode case folding when case does not matter. The expression engine is PCRE2
// with Unicode properties; "^" and "$" work per line for every line-break style (CR LF, LF, CR),
// "." never crosses a line break, and "\n" in an expression matches one line break of any style.
// Both check whole words the same way, by word characters of any script (IsWordCharacter).
//
// Every loop over matches moves on after an empty match, so "^", "$" or "x*" always end; and a
// replacement run works on the text as it was, so what one replacement inserts is never searched.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "search/uLiteralScan.h"

namespace penwick {

struct TSearchQuery {
    std::string Pattern;
    bool Regular = false;
    bool MatchCase = false;
    bool WholeWord = false;
};

// A search that cannot run: an invalid expression (the engine's message, and the 0-based character
// position in the pattern where it stopped), or an expression that needs more work or more nesting
// than a search is allowed (no position).
class ESearchError : public std::runtime_error {
public:
    explicit ESearchError(const std::string& message, long position = -1)
        : std::runtime_error(message), position_(position) {}
    long Position() const { return position_; }

private:
    long position_;
};

struct TMatchRange {
    std::size_t Start = 0, End = 0;
    bool Empty() const { return Start == End; }
    bool operator==(const TMatchRange&) const = default;
};

class TTextSearcher {
public:
    // Compiles the pattern; raises ESearchError for an invalid expression. An empty pattern finds
    // nothing.
    explicit TTextSearcher(const TSearchQuery& query);
    ~TTextSearcher();
    TTextSearcher(const TTextSearcher&) = delete;
    TTextSearcher& operator=(const TTextSearcher&) = delete;

    const TSearchQuery& Query() const { return query_; }

    // The first match that starts at or after `from` and ends at or before `end` (`end` clipped to
    // the text). The text outside [from, end) is still seen as context (word boundaries, "^",
    // look-behind). With `notEmptyAtFrom` an empty match at `from` is not taken. Raises
    // ESearchError when the expression hits the engine's limits.
    std::optional<TMatchRange> Find(std::string_view text, std::size_t from, std::size_t end,
                                    bool notEmptyAtFrom = false);

    // Appends the replacement for the match last returned by Find to `out`. The plain engine
    // takes the replacement as it stands. For an expression: "$0".."$99" and "${n}" (group n;
    // two digits are taken when that group exists), "\0".."\9", "$$" for "$", "\\" for "\",
    // "\n" for a line break written as `lineBreak`, "\t" for a tab; a group that did not take part
    // gives nothing; anything else stays as typed.
    void AppendReplacement(std::string_view text, std::string_view replacement, std::string_view lineBreak,
                           std::string& out) const;

private:
    struct Regex;
    std::optional<TMatchRange> findPlain(std::string_view text, std::size_t from, std::size_t end);
    std::optional<TMatchRange> findRegex(std::string_view text, std::size_t from, std::size_t end,
                                         bool notEmptyAtFrom);
    bool isWholeWord(std::string_view text, TMatchRange m) const;

    TSearchQuery query_;
    std::u32string folded_;  // the plain pattern, case-folded, when case does not matter
    // The plain pattern as bytes, when they alone find it: with case, or ignoring case when the
    // folded pattern is ASCII and no other character folds onto its letters.
    TLiteralScan bytes_;
    std::unique_ptr<Regex> re_;
    TMatchRange last_;
};

// Calls `visit` for every match in [from, end), in order, until it answers false; returns how many
// matches it saw. An empty match right where the previous match ended is not reported, and after
// an empty match the search goes on one character (a CR LF pair counts as one) later.
std::size_t ForEachMatch(TTextSearcher& searcher, std::string_view text, std::size_t from, std::size_t end,
                         const std::function<bool(const TMatchRange&)>& visit);

// The matches of a long text a slice at a time, so a window can count and mark them between
// events without stopping. Consecutive Steps see exactly the matches one ForEachMatch over the
// whole text would, in order, provided no match is longer than `lookahead` bytes: a slice is
// searched up to `lookahead` bytes past its end, and a match that would reach further than that
// from the slice's last bytes is not seen. The text must not change between Steps (start a new
// walk when it does).
class TMatchWalk {
public:
    static constexpr std::size_t kLookahead = 64 * 1024;

    explicit TMatchWalk(std::size_t lookahead = kLookahead) : lookahead_(lookahead) {}
    // Visits the matches that start in the next `sliceBytes` bytes (at least 1); false once the
    // whole text has been walked. Raises ESearchError as the searcher does.
    bool Step(TTextSearcher& searcher, std::string_view text, std::size_t sliceBytes,
              const std::function<void(const TMatchRange&)>& visit);
    bool Done() const { return done_; }
    // How many matches the walk has seen so far.
    std::size_t Count() const { return count_; }
    // Where the next Step begins.
    std::size_t Position() const { return next_; }

private:
    std::size_t lookahead_;
    std::size_t next_ = 0;
    bool notEmpty_ = false;  // the previous match ended at next_: no empty match there
    std::size_t count_ = 0;
    bool done_ = false;
};

// The last match that lies within [from, before), as found by a forward walk: the walk starts at a
// line start before `before` and goes further back only when it finds nothing.
std::optional<TMatchRange> FindLastBefore(TTextSearcher& searcher, std::string_view text, std::size_t from,
                                          std::size_t before);

// Every match in [from, end) replaced: the text from the first match's start to the last match's
// end with the replacements in place. Matches whose text already equals their replacement are
// left as they are and not counted. Nothing when there is no match. `goOn`, when given, is asked
// before each match with the match's start; once it says no the run stops there, `Stopped` is set
// and the result covers the matches before that one only.
struct TReplaceAllResult {
    std::size_t Start = 0, End = 0;  // the range of the original text that `Text` replaces
    std::string Text;
    std::size_t Matches = 0;   // all matches seen
    std::size_t Replaced = 0;  // of them, those whose text changed
    bool Stopped = false;
};
TReplaceAllResult ReplaceAllIn(TTextSearcher& searcher, std::string_view text, std::size_t from, std::size_t end,
                               std::string_view replacement, std::string_view lineBreak,
                               const std::function<bool(std::size_t at)>& goOn = {});

// The texts of every match of an expression over the whole text, in order (for the expression
// workbench). Raises ESearchError as the searcher does.
std::vector<std::string> ExtractMatches(TTextSearcher& searcher, std::string_view text);

// The message shown for a search error: the engine's text, and the position (1-based) when known.
std::string SearchErrorText(const ESearchError& e);

// A search or replacement history: at most `limit` entries, most recent first. Putting a text in
// removes an entry equal to it without regard to case, then inserts the text at the top. An empty
// text changes nothing.
void PutInHistory(std::vector<std::string>& history, const std::string& text);
// The history from its stored form (entries joined by CR LF, empty lines left out) and back (only
// the first `limit` entries).
std::vector<std::string> SplitHistory(std::string_view stored);
std::string JoinHistory(const std::vector<std::string>& history, std::size_t limit = 10);

}  // namespace penwick
