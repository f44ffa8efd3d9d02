#pragma once
// The line matcher of search in files: every occurrence of a search text in one file's decoded
// text (UTF-8), line by line, optionally replacing each by a literal text.
//
// A line ends at CR LF, CR or LF, and the text ends at its first NUL; each line keeps its own break,
// so a rewritten file keeps its mix of breaks. A match never spans lines: an expression sees one
// line at a time ("^" and "$" at its ends, look-behind never past its start). Columns count the
// characters of the line as it reads after the replacements made so far on it.
//
// The matching itself is TTextSearcher's (the find dialog's engines): Unicode case folding, whole
// words by word characters of any script, an empty expression match moving on one character.
// Lines without a candidate are never split out: the whole text is searched first, and only the
// lines a match falls on are matched on their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/uTextSearch.h"

namespace penwick {

// The break after a line, as a file holds it.
enum class TLineBreakKind : std::uint8_t { CrLf = 0, Cr = 1, Lf = 2, None = 3 };

class TUnixStringList {
public:
    // Splits at CR LF, CR and LF; the text ends at its first NUL. An empty text gives no lines, and a
    // text ending in a break no empty last line. `noNul`: the caller has already seen the text holds
    // no NUL, so it is not looked for again.
    void SetText(std::string text, bool noNul = false);
    // Gives the text as set (cut at its first NUL) back to the caller, whose buffer it may have
    // been, and leaves the list empty.
    std::string Release();
    // The lines again, each followed by its own break.
    std::string GetText() const;

    // The lines are split out on first use, so a text nobody looks into costs no split.
    std::size_t Count() const;
    std::string_view Line(std::size_t i) const;
    TLineBreakKind Kind(std::size_t i) const;
    // Where a line begins in the source text.
    std::size_t Start(std::size_t i) const;
    // Replaces the text of a line; its break stays.
    void SetLine(std::size_t i, std::string text);
    // The line that holds the byte at `offset` of the text (or the break after it).
    std::size_t LineAt(std::size_t offset) const;
    // The text as set, cut at the first NUL.
    const std::string& Source() const { return text_; }

private:
    struct Entry {
        std::size_t Start = 0, Length = 0;
        TLineBreakKind Kind = TLineBreakKind::None;
        int Replaced = -1;  // index into replaced_, or -1
    };
    void split() const;
    std::string text_;
    mutable std::vector<Entry> lines_;
    mutable bool split_ = false;
    std::vector<std::string> replaced_;
};

struct TMatch {
    std::int64_t Line = 0;     // 1-based
    std::int64_t Column = 0;   // 1-based, in characters
    std::string_view Text;     // the line as it reads with this occurrence (and those before it) replaced
};

class TSearch {
public:
    // Compiles the search; raises ESearchError for an invalid expression.
    TSearch(const TSearchQuery& query, bool replace, std::string replacement);

    std::function<void(const TMatch&)> OnMatch;

    // The file's decoded text; the lines are split only when a match needs them. `noNul` as for
    // TUnixStringList::SetText.
    void SetText(std::string text, bool noNul = false);
    // The text as set, handed back once the search is over (its buffer is reused for the next
    // file); the replacements made are not in it.
    std::string ReleaseText() { return lines_.Release(); }
    // Runs over the text; true when at least one occurrence was found. Raises ESearchError when an
    // expression hits the engine's limits.
    bool Execute();
    // The text with the replacements made (the text as set when none was).
    std::string GetText() const;
    // Occurrences found by the last Execute.
    std::int64_t Matches() const { return matches_; }

private:
    void matchLine(std::size_t index);
    void findInLine(std::string_view line, std::int64_t lineNumber);
    void findLines(std::string_view text);
    bool wholeTextFindsEveryLine() const;

    TTextSearcher searcher_;
    bool replace_;
    std::string replacement_;
    bool wholeText_;  // a search over the whole text finds every line that has a match
    TUnixStringList lines_;
    std::int64_t matches_ = 0;
    bool replaced_ = false;
};

}  // namespace penwick
