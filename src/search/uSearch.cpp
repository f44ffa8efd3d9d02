#include "search/uSearch.h"

#include <algorithm>
#include <cstring>

#include "base/SynUnicode.h"

namespace penwick {

namespace {

std::int64_t charsOf(std::string_view s) { return CountUtf8(s).Characters; }

std::string_view breakBytes(TLineBreakKind k) {
    switch (k) {
    case TLineBreakKind::CrLf: return "\r\n";
    case TLineBreakKind::Cr: return "\r";
    case TLineBreakKind::Lf: return "\n";
    case TLineBreakKind::None: break;
    }
    return {};
}

}  // namespace

void TUnixStringList::SetText(std::string text, bool noNul) {
    if (const void* nul = noNul ? nullptr : std::memchr(text.data(), 0, text.size()))
        text.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    text_ = std::move(text);
    lines_.clear();
    replaced_.clear();
    split_ = false;
}

std::string TUnixStringList::Release() {
    lines_.clear();
    replaced_.clear();
    split_ = false;
    std::string text = std::move(text_);
    text_.clear();
    return text;
}

void TUnixStringList::split() const {
    split_ = true;
    const char* p = text_.data();
    const std::size_t n = text_.size();
    std::size_t start = 0;
    std::size_t i = 0;
    while (start < n) {
        while (i < n && p[i] != '\r' && p[i] != '\n') ++i;
        Entry e{start, i - start, TLineBreakKind::None, -1};
        if (i < n) {
            if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') {
                e.Kind = TLineBreakKind::CrLf;
                i += 2;
            } else {
                e.Kind = p[i] == '\r' ? TLineBreakKind::Cr : TLineBreakKind::Lf;
                ++i;
            }
        }
        lines_.push_back(e);
        start = i;
    }
}

std::size_t TUnixStringList::Count() const {
    if (!split_) split();
    return lines_.size();
}

TLineBreakKind TUnixStringList::Kind(std::size_t i) const {
    if (!split_) split();
    return lines_[i].Kind;
}

std::size_t TUnixStringList::Start(std::size_t i) const {
    if (!split_) split();
    return lines_[i].Start;
}

std::string_view TUnixStringList::Line(std::size_t i) const {
    if (!split_) split();
    const Entry& e = lines_[i];
    if (e.Replaced >= 0) return replaced_[static_cast<std::size_t>(e.Replaced)];
    return std::string_view(text_).substr(e.Start, e.Length);
}

void TUnixStringList::SetLine(std::size_t i, std::string text) {
    if (!split_) split();
    Entry& e = lines_[i];
    if (e.Replaced >= 0) replaced_[static_cast<std::size_t>(e.Replaced)] = std::move(text);
    else {
        e.Replaced = static_cast<int>(replaced_.size());
        replaced_.push_back(std::move(text));
    }
}

std::size_t TUnixStringList::LineAt(std::size_t offset) const {
    if (!split_) split();
    if (lines_.empty()) return 0;
    const auto it = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                     [](std::size_t off, const Entry& e) { return off < e.Start; });
    return it == lines_.begin() ? 0 : static_cast<std::size_t>(it - lines_.begin() - 1);
}

std::string TUnixStringList::GetText() const {
    if (replaced_.empty()) return text_;
    std::string out;
    out.reserve(text_.size() + text_.size() / 8);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += Line(i);
        out += breakBytes(lines_[i].Kind);
    }
    return out;
}

TSearch::TSearch(const TSearchQuery& query, bool replace, std::string replacement)
    : searcher_(query), replace_(replace), replacement_(std::move(replacement)), wholeText_(wholeTextFindsEveryLine()) {}

bool TSearch::wholeTextFindsEveryLine() const {
    const TSearchQuery& q = searcher_.Query();
    if (!q.Regular) return true;
    // A match over the whole text is a match of its line unless the expression looks at where its
    // subject begins or ends: there a line and the whole text differ.
    for (const char* risky : {"\\A", "\\z", "\\Z", "\\G", "\\K", "(?<", "(?=", "(?!", "(*"})
        if (q.Pattern.find(risky) != std::string::npos) return false;
    return true;
}

void TSearch::SetText(std::string text, bool noNul) {
    lines_.SetText(std::move(text), noNul);
    matches_ = 0;
    replaced_ = false;
}

std::string TSearch::GetText() const { return lines_.GetText(); }

void TSearch::findInLine(std::string_view line, std::int64_t lineNumber) {
    std::size_t counted = 0;
    std::int64_t column = 1;
    ForEachMatch(searcher_, line, 0, line.size(), [&](const TMatchRange& m) {
        column += charsOf(line.substr(counted, m.Start - counted));
        counted = m.Start;
        ++matches_;
        if (OnMatch) OnMatch(TMatch{lineNumber, column, line});
        return true;
    });
}

void TSearch::matchLine(std::size_t index) {
    const std::string_view line = lines_.Line(index);
    const auto lineNumber = static_cast<std::int64_t>(index) + 1;
    if (!replace_) {
        findInLine(line, lineNumber);
        return;
    }
    // The replacement goes in literally; what it inserts is never searched again.
    std::string result;
    std::size_t from = 0;
    std::int64_t resultChars = 0;
    std::string shown;
    const std::size_t found = ForEachMatch(searcher_, line, 0, line.size(), [&](const TMatchRange& m) {
        const std::string_view before = line.substr(from, m.Start - from);
        result += before;
        resultChars += charsOf(before);
        const std::int64_t column = resultChars + 1;
        result += replacement_;
        resultChars += charsOf(replacement_);
        from = m.End;
        ++matches_;
        if (OnMatch) {
            shown.assign(result);
            shown.append(line.substr(from));
            OnMatch(TMatch{lineNumber, column, shown});
        }
        return true;
    });
    if (found == 0) return;
    result += line.substr(from);
    lines_.SetLine(index, std::move(result));
    replaced_ = true;
}

// The lines a search over the whole text lands on, found around each match: the text is never
// split, and the lines between two matches are only counted. Each line is then matched on its own,
// as matchLine does, so the lines and columns are the same.
void TSearch::findLines(std::string_view text) {
    const std::size_t size = text.size();
    const char* p = text.data();
    const bool anyCr = std::memchr(p, '\r', size) != nullptr;
    auto breakLength = [&](std::size_t at) -> std::size_t {
        return (p[at] == '\r' && at + 1 < size && p[at + 1] == '\n') ? 2 : 1;
    };
    // The first break at or after `at`; `size` when none.
    auto nextBreak = [&](std::size_t at) -> std::size_t {
        if (!anyCr) {
            const void* lf = std::memchr(p + at, '\n', size - at);
            return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : size;
        }
        while (at < size && p[at] != '\n' && p[at] != '\r') ++at;
        return at;
    };
    std::size_t lineStart = 0;  // where line `line` (0-based) begins
    std::int64_t line = 0;
    std::size_t from = 0;
    while (from <= size) {
        const auto m = searcher_.Find(text, from, size);
        if (!m) break;
        // A match at the very end of a text that ends in a break belongs to the last line.
        std::size_t at = m->Start;
        if (at == size && size > 0 && (p[size - 1] == '\n' || p[size - 1] == '\r')) at = size - 1;
        // On to the line that holds `at` (or whose break it is in).
        std::size_t end = nextBreak(lineStart);
        while (end < size && at >= end + breakLength(end)) {
            if (!anyCr) {
                // Only LF breaks: count them at memory speed up to the line of `at`.
                const char* back = static_cast<const char*>(::memrchr(p + end + 1, '\n', at - end - 1));
                const std::size_t startOfAt = back ? static_cast<std::size_t>(back - p) + 1 : end + 1;
                line += 1 + static_cast<std::int64_t>(std::count(p + end + 1, p + startOfAt, '\n'));
                lineStart = startOfAt;
            } else {
                lineStart = end + breakLength(end);
                ++line;
            }
            end = nextBreak(lineStart);
        }
        findInLine(text.substr(lineStart, end - lineStart), line + 1);
        if (end >= size) break;
        lineStart = end + breakLength(end);
        if (lineStart >= size) break;  // that was the last line
        ++line;
        from = lineStart;
    }
}

bool TSearch::Execute() {
    matches_ = 0;
    const std::string& text = lines_.Source();
    if (text.empty()) return false;
    if (!wholeText_) {
        for (std::size_t i = 0; i < lines_.Count(); ++i) matchLine(i);
        return matches_ > 0;
    }
    if (!replace_) {
        findLines(text);
        return matches_ > 0;
    }
    std::size_t from = 0, nextLine = 0;
    while (from <= text.size()) {
        const auto m = searcher_.Find(text, from, text.size());
        if (!m) break;
        const std::size_t count = lines_.Count();  // the lines are split at the first candidate
        const std::size_t index = std::max(lines_.LineAt(m->Start), nextLine);
        if (index >= count) break;
        matchLine(index);
        nextLine = index + 1;
        if (nextLine >= count) break;
        from = lines_.Start(nextLine);
    }
    return matches_ > 0;
}

}  // namespace penwick
