#include "documents/uLinks.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace penwick {

namespace {

bool endsLink(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`' || u == 0x7F;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The scheme (or "www.") a link may start with; the length of the prefix found at `s`, 0 if none.
std::size_t linkPrefix(std::string_view s) {
    static constexpr std::array<std::string_view, 5> kPrefixes = {"http://", "https://", "ftp://", "mailto:", "www."};
    for (std::string_view p : kPrefixes)
        if (startsWithNoCase(s, p)) return p.size();
    return 0;
}

}  // namespace

std::optional<TLink> LinkAt(std::string_view line, std::size_t at) {
    if (at >= line.size() || endsLink(line[at])) return std::nullopt;
    // The run of link characters around `at`; a link starts at a prefix inside it.
    std::size_t runStart = at;
    while (runStart > 0 && !endsLink(line[runStart - 1])) --runStart;
    std::size_t runEnd = at;
    while (runEnd < line.size() && !endsLink(line[runEnd])) ++runEnd;
    for (std::size_t start = runStart; start <= at; ++start) {
        // A prefix counts at the start of the run or after punctuation ("(http://...").
        if (start > runStart && std::isalnum(static_cast<unsigned char>(line[start - 1]))) continue;
        const std::size_t prefix = linkPrefix(line.substr(start, runEnd - start));
        if (!prefix) continue;
        std::size_t end = runEnd;
        while (end > start + prefix) {
            const char c = line[end - 1];
            if (c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?') {
                --end;
            } else if (c == ')' || c == ']' || c == '}') {
                const char open = c == ')' ? '(' : c == ']' ? '[' : '{';
                const std::string_view body = line.substr(start, end - start);
                if (std::count(body.begin(), body.end(), open) >= std::count(body.begin(), body.end(), c)) break;
                --end;
            } else {
                break;
            }
        }
        if (end == start + prefix || at >= end) return std::nullopt;
        TLink link{start, end, std::string(line.substr(start, end - start))};
        if (startsWithNoCase(link.Url, "www.")) link.Url = "http://" + link.Url;
        return link;
    }
    return std::nullopt;
}

}  // namespace penwick
