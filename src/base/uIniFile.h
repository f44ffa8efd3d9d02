#pragma once
// One section of an INI file, read and rewritten whole. Section and key names compare without
// regard to case; values are the text after the first "=", trimmed of blanks. Lines starting with
// ";" or "#" are comments. A UTF-8 byte-order mark and CR LF line ends are read; files are written
// with LF line ends.
#include <string>
#include <utility>
#include <vector>

namespace penwick {

using TIniValues = std::vector<std::pair<std::string, std::string>>;

// The section's entries in file order; empty when the file or the section does not exist.
// Raises EFileError when the file exists but cannot be read.
TIniValues ReadIniSection(const std::string& fileName, const std::string& section);

// Erases the section (every occurrence) and writes it again with these entries, keeping the other
// sections; creates the file when missing. The file is replaced atomically; raises EFileError when
// it cannot be written (the old file is then left as it was).
void WriteIniSection(const std::string& fileName, const std::string& section, const TIniValues& values);

// The value of `key` in `values` (case-insensitive); `fallback` when absent.
std::string IniValue(const TIniValues& values, const std::string& key, const std::string& fallback = {});

}  // namespace penwick
