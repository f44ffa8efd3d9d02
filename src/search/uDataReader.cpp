/*
 * Parses a search job description, already split into lines, into named sections of entries and
 * answers lookups on them. The constructor keeps sections in file order, with each entry's name
 * trimmed and its value untouched. Lookups scan linearly and compare names with SameTextAscii;
 * integer and boolean reads go through ParseJobInteger.
 */
#include "search/uDataReader.h"

#include <charconv>

#include "base/uTextRewrite.h"

namespace penwick {

namespace {

// Blanks and control characters at either end go, as a line editor's trim does.
std::string_view trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

bool ParseJobInteger(std::string_view text, std::int64_t& value) {
    text = trim(text);
    if (text.empty()) return false;
    int base = 10;
    bool negative = false;
    // The third character is required, so "0x" alone falls through to decimal, where from_chars
    // reads "0", stops at 'x' and the text is refused.
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Catches a bare "$", "+" or "-".
    if (text.empty()) return false;
    std::uint64_t magnitude = 0;
    // Parsing into an unsigned type makes from_chars refuse a second sign, as in "--5" or "+-5",
    // and report out of range above 2^64-1.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // Refusing magnitudes above INT64_MAX limits the accepted range to -INT64_MAX..INT64_MAX in
    // either sign, and keeps the negation below in range.
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return false;
    value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

TDataReader::TDataReader(const std::vector<std::string>& lines) {
    Section* current = nullptr;
    for (const std::string& raw : lines) {
        const std::string_view t = trim(raw);
        // Blank lines, and lines whose first character after trimming is ';', are skipped.
        if (t.empty() || t.front() == ';') continue;
        // A trimmed line in brackets opens a section whose name is trimmed again inside, so "[
        // Find ]" gives "Find" and "[]" a section with an empty name.
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            sections_.push_back(Section{std::string(trim(t.substr(1, t.size() - 2))), {}});
            // Taken after each push_back, since growing sections_ may invalidate an earlier
            // pointer into it.
            current = &sections_.back();
            continue;
        }
        if (!current) continue;  // before the first section
        // The split uses the raw line, not the trimmed one, so the value keeps its blanks: "  what
        // = foo " gives the name "what" and the value " foo ".
        const std::string_view line(raw);
        const std::size_t eq = line.find('=');
        // A line without '=' is kept with HasValue false, so ReadString never returns it.
        if (eq == std::string_view::npos) current->Entries.push_back(Entry{{}, std::string(t), false});
        else current->Entries.push_back(Entry{std::string(trim(line.substr(0, eq))), std::string(line.substr(eq + 1)), true});
    }
}

const TDataReader::Section* TDataReader::find(std::string_view section) const {
    // The first section of a name wins; a repeated one is never reached.
    for (const Section& s : sections_)
        if (SameTextAscii(s.Name, section)) return &s;
    return nullptr;
}

bool TDataReader::HasSection(std::string_view section) const { return find(section) != nullptr; }

std::string TDataReader::ReadString(std::string_view section, std::string_view name, const std::string& def) const {
    const Section* s = find(section);
    if (!s) return def;
    for (const Entry& e : s->Entries)
        if (e.HasValue && SameTextAscii(e.Name, name)) return e.Value;
    return def;
}

std::int64_t TDataReader::ReadInteger(std::string_view section, std::string_view name, std::int64_t def) const {
    std::int64_t v = 0;
    // The empty default makes a missing entry fail to parse, so it falls back to `def` just as an
    // unreadable value does.
    return ParseJobInteger(ReadString(section, name, {}), v) ? v : def;
}

bool TDataReader::ReadBool(std::string_view section, std::string_view name, bool def) const {
    // The default becomes 0 or 1, so a missing or unreadable value gives `def` back, while any
    // other nonzero number, such as 2 or -1, reads as true.
    return ReadInteger(section, name, def ? 1 : 0) != 0;
}

}  // namespace penwick
