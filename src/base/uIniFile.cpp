/*
 * Reads and rewrites one section of an INI file as whole text. Both directions split the file with
 * lines(), which drops a leading UTF-8 byte-order mark and the CRs at line ends. They spot headers
 * with sectionName and match section names with SameTextAscii. Reading collects trimmed key/value
 * pairs from every matching section. Writing copies all other lines, then appends the section once
 * at the end and replaces the file atomically.
 */
#include "base/uIniFile.h"

#include <cctype>
#include <filesystem>

#include "base/uFileIO.h"
#include "base/uTextRewrite.h"

namespace penwick {

namespace {

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> lines(std::string text) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::string> out;
    size_t start = 0;
    // A final LF does not yield an empty last line, because the loop stops when start reaches the
    // end.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        start = end + 1;
    }
    return out;
}

// The section name of a "[name]" line, or false.
bool sectionName(const std::string& line, std::string& name) {
    const std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    // The name is trimmed inside the brackets too: "[ Main ]" gives "Main".
    name = trim(t.substr(1, t.size() - 2));
    return true;
}

std::string readIfExists(const std::string& fileName) {
    std::error_code ec;
    // A missing file reads as empty text, so reading gives no entries and writing creates the
    // file.
    if (!std::filesystem::exists(fileName, ec)) return {};
    return ReadWholeFile(fileName);
}

}  // namespace

TIniValues ReadIniSection(const std::string& fileName, const std::string& section) {
    TIniValues values;
    bool inside = false;
    for (const std::string& line : lines(readIfExists(fileName))) {
        std::string name;
        if (sectionName(line, name)) {
            // Each header switches the state, so a section that occurs twice contributes the
            // entries of both occurrences, in file order.
            inside = SameTextAscii(name, section);
            continue;
        }
        const std::string t = trim(line);
        if (!inside || t.empty() || t[0] == ';' || t[0] == '#') continue;
        const size_t eq = t.find('=');
        // Lines without "=", or with nothing before it, are skipped; "a = b" gives the pair ("a",
        // "b").
        if (eq == std::string::npos || eq == 0) continue;
        values.emplace_back(trim(t.substr(0, eq)), trim(t.substr(eq + 1)));
    }
    return values;
}

void WriteIniSection(const std::string& fileName, const std::string& section, const TIniValues& values) {
    std::string out;
    bool skipping = false;
    for (const std::string& line : lines(readIfExists(fileName))) {
        std::string name;
        // A matching header starts skipping, and the next non-matching header ends it, so only the
        // old section's lines are dropped.
        if (sectionName(line, name)) skipping = SameTextAscii(name, section);
        if (!skipping) out += line + "\n";
    }
    // A blank line separates the rewritten section unless the kept text already ends with one.
    if (!out.empty() && out.size() >= 2 && out.substr(out.size() - 2) != "\n\n") out += "\n";
    out += "[" + section + "]\n";
    // Keys and values are written as given, with no escaping.
    for (const auto& [key, value] : values) out += key + "=" + value + "\n";
    SaveFileAtomically(fileName, out);
}

std::string IniValue(const TIniValues& values, const std::string& key, const std::string& fallback) {
    for (const auto& [k, v] : values)
        if (SameTextAscii(k, key)) return v;
    return fallback;
}

}  // namespace penwick
