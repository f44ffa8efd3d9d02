/*
 * Finds the partner of a bracket, keyword or tag at the caret from per-language tables of opening
 * and closing texts. PairRows picks a language's rows by name, FindPairAtCaret cuts a text window
 * into tokens found in those rows, and MatchPairs scans forward from an opening or backward from a
 * closing, counting nesting. Texts compare lowercased, and only tokens of the same kind pair. The
 * tables are built once, in function-local statics.
 */
#include "documents/uMatchPairs.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <tuple>

#include "documents/uLexerStyles.h"

namespace penwick {

namespace {

using Rows = std::vector<TPairRow>;
namespace K = lexstyle::pairkind;

// Each language passes in its own kind numbers. "case" has two closings, tried in the order
// listed: "break" before "return".
Rows cFamily(int symbol, int keyword) {
    return {{"(", ")", symbol},          {"[", "]", symbol},          {"case", "break", keyword},
            {"case", "return", keyword}, {"do", "while", keyword},    {"{", "}", symbol}};
}

// The tag rows of an HTML document, then those of its scripts.
Rows htmlTagsAndScripts() {
    using namespace K::html;
    Rows rows = {{"td", "/td", TableCell},   {"tr", "/tr", TableRow},    {"th", "/th", TableHeading},
                 {"table", "/table", Table}, {"body", "/body", Tag},     {"div", "/div", Tag},
                 {"li", "/li", Tag},         {"ol", "/ol", Tag},         {"select", "/select", Tag},
                 {"a", "/a", Anchor},        {"head", "/head", Tag},     {"html", "/html", Tag},
                 {"title", "/title", Tag},   {"script", "/script", Tag}, {"b", "/b", Tag},
                 {"i", "/i", Tag},           {"u", "/u", Tag},           {"strong", "/strong", Tag}};
    // Adds h1 to h6, closed by /h1 to /h6.
    for (char h = '1'; h <= '6'; ++h) rows.push_back({std::string{'h', h}, std::string{'/', 'h', h}, Tag});
    const Rows script = cFamily(K::js::Symbol, K::js::Keyword);
    rows.insert(rows.end(), script.begin(), script.end());
    return rows;
}

const Rows& pascalRows() {
    using namespace K::pascal;
    static const Rows rows = {
        {"(", ")", Symbol},                 {"[", "]", Symbol},            {"begin", "end", Keyword},
        {"class", "end", Keyword},          {"interface", "end", Keyword}, {"record", "end", Keyword},
        {"case", "end", Keyword},           {"asm", "end", Keyword},       {"try", "end", Keyword},
        {"implementation", "end", Keyword}, {"package", "end", Keyword},   {"for", "do", Keyword},
        {"repeat", "until", Keyword},       {"while", "do", Keyword},      {"if", "then", Keyword}};
    return rows;
}

// The rows are in lower case, so tokens are lowered before comparing: "BEGIN" pairs with "end".
std::string lowered(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Both searches use this to count a nested opening: for "end", every Pascal opener such as "begin"
// or "record" counts.
bool opensFor(const Rows& rows, const std::string& text, const std::string& close, int kind) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const TPairRow& r) { return r.Kind == kind && r.Close == close && r.Open == text; });
}

}  // namespace

// An unknown name gets the empty table, with which FindPairAtCaret returns no match. The HTML and
// PHP tables start with the style-sheet rows.
const std::vector<TPairRow>& PairRows(const std::string& name) {
    static const Rows none;
    static const Rows cpp = cFamily(K::cpp::Symbol, K::cpp::Keyword);
    static const Rows js = cFamily(K::js::Symbol, K::js::Keyword);
    static const Rows vb = {{"(", ")", K::vb::Symbol},
                            {"[", "]", K::vb::Symbol},
                            {"for", "next", K::vb::Keyword},
                            {"do", "until", K::vb::Keyword}};
    static const Rows css = {{"(", ")", K::css::Symbol}, {"{", "}", K::css::Symbol}};
    static const Rows html = [] {
        Rows rows = css;
        const Rows rest = htmlTagsAndScripts();
        rows.insert(rows.end(), rest.begin(), rest.end());
        return rows;
    }();
    static const Rows php = [] {
        Rows rows = css;
        const Rows script = cFamily(K::js::Symbol, K::js::Keyword);
        rows.insert(rows.end(), script.begin(), script.end());
        const Rows rest = htmlTagsAndScripts();
        rows.insert(rows.end(), rest.begin(), rest.end());
        return rows;
    }();
    if (name == "Pascal File") return pascalRows();
    if (name == "C++ File" || name == "C# File" || name == "Java File") return cpp;
    if (name == "Javascript File") return js;
    if (name == "Visual Basic File") return vb;
    if (name == "Cascading Stylesheet") return css;
    if (name == "HTML Document") return html;
    if (name == "PHP File") return php;
    return none;
}

TPairMatch MatchPairs(std::span<const TPairToken> tokens, std::size_t caret, const std::string& name) {
    return MatchPairs(tokens, caret, PairRows(name));
}

// Result is 2 or -2 when the caret token opens or closes and its partner is found, 1 or -1 when
// not found, and 0 when it is neither or caret is past the end. Partner is the partner's index or
// -1. A text that both opens and closes is handled as an opening.
TPairMatch MatchPairs(std::span<const TPairToken> tokens, std::size_t caret, const Rows& rows) {
    if (caret >= tokens.size()) return {};
    const int kind = tokens[caret].Kind;
    const std::string text = lowered(tokens[caret].Text);

    // An opening: try the closings of its rows in table order; the first one found wins.
    std::vector<std::string> closes;
    // A closing named by several rows is tried only once.
    for (const auto& r : rows)
        if (r.Kind == kind && r.Open == text && std::find(closes.begin(), closes.end(), r.Close) == closes.end())
            closes.push_back(r.Close);
    if (!closes.empty()) {
        for (const auto& close : closes) {
            int depth = 0;
            // Example for Pascal "begin case end end" with the caret on "begin": "case" also opens
            // for "end" and raises depth to 1, and the first "end" lowers it back to 0. The second
            // "end" is the partner, giving {2, 3}.
            for (std::size_t i = caret + 1; i < tokens.size(); ++i) {
                if (tokens[i].Kind != kind) continue;
                const std::string t = lowered(tokens[i].Text);
                if (t == close) {
                    if (depth == 0) return {2, static_cast<std::ptrdiff_t>(i)};
                    --depth;
                } else if (opensFor(rows, t, close, kind)) {
                    ++depth;
                }
            }
        }
        return {1, -1};
    }

    const bool isClose =
        std::any_of(rows.begin(), rows.end(), [&](const TPairRow& r) { return r.Kind == kind && r.Close == text; });
    if (!isClose) return {};
    int depth = 0;
    // Walks from caret-1 down to 0. The same closing text nests one level, and any opener of it
    // unwinds one.
    for (std::size_t i = caret; i-- > 0;) {
        if (tokens[i].Kind != kind) continue;
        const std::string t = lowered(tokens[i].Text);
        if (t == text) {
            ++depth;
        } else if (opensFor(rows, t, text, kind)) {
            if (depth == 0) return {-2, static_cast<std::ptrdiff_t>(i)};
            --depth;
        }
    }
    return {-1, -1};
}

TPairSpans FindPairAtCaret(std::string_view window, std::size_t windowStart, std::size_t caret,
                           const std::vector<TPairRow>& rows, const std::function<bool(std::size_t)>& skip) {
    TPairSpans out;
    if (rows.empty()) return out;
    std::set<std::string> texts;
    for (const TPairRow& r : rows) texts.insert(r.Open), texts.insert(r.Close);
    // A text in several rows takes the first row's kind, so in the HTML table "(" gets the
    // style-sheet kind.
    auto kindOf = [&rows](const std::string& t) {
        for (const TPairRow& r : rows)
            if (r.Open == t || r.Close == t) return r.Kind;
        return -1;
    };
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const std::size_t n = window.size();
    std::vector<TPairToken> tokens;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::ptrdiff_t atCaret = -1;
    // A token is a run of letters, digits and "_", or "/" followed by such a run, so "/td" is one
    // token. White space, control bytes and bytes from 0x80 are skipped, and any other byte is a
    // token alone. A token is kept only if its lowered text is in the rows and skip does not
    // reject its position.
    for (std::size_t i = 0; i < n;) {
        const char c = window[i];
        std::size_t end = i + 1;
        if (isWord(c) || (c == '/' && i + 1 < n && std::isalpha(static_cast<unsigned char>(window[i + 1])))) {
            while (end < n && isWord(window[end])) ++end;
        } else if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x80) {
            i = end;
            continue;
        }
        std::string t(window.substr(i, end - i));
        for (auto& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // windowStart turns window offsets into absolute positions, so caret and the returned
        // spans share one coordinate.
        const std::size_t at = windowStart + i, to = windowStart + end;
        if (texts.count(t) && !(skip && skip(at))) {
            // The token covering the caret wins. Failing that, a token ending right at the caret
            // counts, so with the caret just after ")" the bracket still matches.
            if (at <= caret && caret < to) atCaret = static_cast<std::ptrdiff_t>(tokens.size());
            else if (to == caret && atCaret < 0) atCaret = static_cast<std::ptrdiff_t>(tokens.size());
            tokens.push_back({t, kindOf(t)});
            spans.push_back({at, to});
        }
        i = end;
    }
    if (atCaret < 0) return out;
    const TPairMatch m = MatchPairs(tokens, static_cast<std::size_t>(atCaret), rows);
    out.Result = m.Result;
    if (m.Result == 0) return out;
    std::tie(out.Start, out.End) = spans[static_cast<std::size_t>(atCaret)];
    if (m.Partner >= 0) {
        out.HasPartner = true;
        std::tie(out.PartnerStart, out.PartnerEnd) = spans[static_cast<std::size_t>(m.Partner)];
    }
    return out;
}

}  // namespace penwick
