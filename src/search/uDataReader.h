#pragma once
// The reader of a search job description: "[section]" lines, then "name=value" lines.
//
// Names and section names compare without regard to ASCII case and are read trimmed. A value is
// everything after the first "=" exactly as written: a search for "foo " must stay "foo ", so only
// ReadInteger and ReadBool trim what they read. Lines arrive already split (SplitJobLines splits
// a text at LF and drops one CR before it).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace penwick {

class TDataReader {
public:
    explicit TDataReader(const std::vector<std::string>& lines);

    // The value of the first line named `name` in the first section named `section`; the default
    // when either is missing.
    std::string ReadString(std::string_view section, std::string_view name, const std::string& def) const;
    // "0x" or "0X" and at least one more character: hexadecimal; "$" and digits: hexadecimal too;
    // else decimal. Blanks around the number are ignored; anything else unreadable gives `def`.
    std::int64_t ReadInteger(std::string_view section, std::string_view name, std::int64_t def) const;
    // ReadInteger with the default's 0 or 1; true when the number is not 0.
    bool ReadBool(std::string_view section, std::string_view name, bool def) const;

    // Whether a section of that name exists.
    bool HasSection(std::string_view section) const;

private:
    struct Entry {
        std::string Name;   // trimmed; empty for a line without "="
        std::string Value;  // untrimmed; the whole line for a line without "="
        bool HasValue = false;
    };
    struct Section {
        std::string Name;
        std::vector<Entry> Entries;
    };
    const Section* find(std::string_view section) const;
    std::vector<Section> sections_;
};

// Parses a whole number as ReadInteger does; false when the text is not one.
bool ParseJobInteger(std::string_view text, std::int64_t& value);

}  // namespace penwick
