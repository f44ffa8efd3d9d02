#include "documents/uMatchPairs.h"

#include <algorithm>
#include <cctype>

namespace penwick {

namespace {

using Rows = std::vector<TPairRow>;

Rows cFamily(int symbol, int keyword) {
    return {{"(", ")", symbol},          {"[", "]", symbol},          {"case", "break", keyword},
            {"case", "return", keyword}, {"do", "while", keyword},    {"{", "}", symbol}};
}

// The tag rows of an HTML document, then those of its scripts.
Rows htmlTagsAndScripts() {
    Rows rows = {{"td", "/td", 14},         {"tr", "/tr", 15},       {"th", "/th", 17},     {"table", "/table", 16},
                 {"body", "/body", 4},      {"div", "/div", 4},      {"li", "/li", 4},      {"ol", "/ol", 4},
                 {"select", "/select", 4},  {"a", "/a", 12},         {"head", "/head", 4},  {"html", "/html", 4},
                 {"title", "/title", 4},    {"script", "/script", 4}, {"b", "/b", 4},       {"i", "/i", 4},
                 {"u", "/u", 4},            {"strong", "/strong", 4}};
    for (int h = 1; h <= 6; ++h) rows.push_back({"h" + std::to_string(h), "/h" + std::to_string(h), 4});
    const Rows script = cFamily(7, 2);
    rows.insert(rows.end(), script.begin(), script.end());
    return rows;
}

const Rows& pascalRows() {
    static const Rows rows = {{"(", ")", 8},           {"[", "]", 8},        {"begin", "end", 3},  {"class", "end", 3},
                              {"interface", "end", 3}, {"record", "end", 3}, {"case", "end", 3},   {"asm", "end", 3},
                              {"try", "end", 3},       {"implementation", "end", 3},               {"package", "end", 3},
                              {"for", "do", 3},        {"repeat", "until", 3}, {"while", "do", 3}, {"if", "then", 3}};
    return rows;
}

std::string lowered(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool opensFor(const Rows& rows, const std::string& text, const std::string& close, int kind) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const TPairRow& r) { return r.Kind == kind && r.Close == close && r.Open == text; });
}

}  // namespace

const std::vector<TPairRow>& PairRows(const std::string& name) {
    static const Rows none;
    static const Rows cpp = cFamily(9, 4);
    static const Rows js = cFamily(7, 2);
    static const Rows vb = {{"(", ")", 7}, {"[", "]", 7}, {"for", "next", 2}, {"do", "until", 2}};
    static const Rows css = {{"(", ")", 6}, {"{", "}", 6}};
    static const Rows html = [] {
        Rows rows = css;
        const Rows rest = htmlTagsAndScripts();
        rows.insert(rows.end(), rest.begin(), rest.end());
        return rows;
    }();
    static const Rows php = [] {
        Rows rows = css;
        const Rows script = cFamily(7, 2);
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

TPairMatch MatchPairs(std::span<const TPairToken> tokens, std::size_t caret, const Rows& rows) {
    if (caret >= tokens.size()) return {};
    const int kind = tokens[caret].Kind;
    const std::string text = lowered(tokens[caret].Text);

    // An opening: try the closings of its rows in table order; the first one found wins.
    std::vector<std::string> closes;
    for (const auto& r : rows)
        if (r.Kind == kind && r.Open == text && std::find(closes.begin(), closes.end(), r.Close) == closes.end())
            closes.push_back(r.Close);
    if (!closes.empty()) {
        for (const auto& close : closes) {
            int depth = 0;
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

}  // namespace penwick
