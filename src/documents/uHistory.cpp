#include "documents/uHistory.h"

#include <sys/stat.h>

#include <charconv>

#include "base/uPaths.h"
#include "base/uUtils.h"
#include "base/SynUnicode.h"
#include "documents/uHighlighterTable.h"

namespace penwick {

namespace {

int toIntOrZero(const std::string& s) {
    int value = 0;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (b != e && *b == '+') ++b;
    const auto [ptr, ec] = std::from_chars(b, e, value);
    return (ec == std::errc() && ptr == e && b != e) ? value : 0;
}

bool fileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

THistory::THistory(const std::string& dataFolder, bool savePos, const THighlighterTable* highlighters)
    : path_(WithTrailingSeparator(dataFolder) + FileNameOnDisk), savePos_(savePos), highlighters_(highlighters) {}

std::optional<std::size_t> THistory::FindFieldKey(const std::string& key, const std::vector<std::string>& lines) {
    if (key.empty()) return std::nullopt;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.size() <= key.size() || line[key.size()] != '*' || line.compare(0, key.size(), key) != 0) continue;
        std::size_t separators = 0;
        for (std::size_t k = key.size() + 1; k < line.size(); ++k) separators += line[k] == '*';
        if (separators <= 5) return i;
    }
    return std::nullopt;
}

std::vector<std::string> THistory::ReadEntries() const {
    try {
        return SplitAnsiLines(ReadWholeFile(path_));
    } catch (const EFileError&) {
        return {};
    }
}

bool THistory::StoreEntry(const IHistoryPage& page) {
    if (!savePos_ || page.IsUntitled()) return false;
    try {
        const std::string name = page.FileName();
        // A line break in a file name would split the entry into two broken lines.
        if (name.empty() || name.find_first_of("\r\n") != std::string::npos) return false;
        const std::string key = KeyOf(name);
        // A history that exists but cannot be read is left alone rather than replaced by one entry.
        std::vector<std::string> lines;
        if (fileExists(path_)) lines = SplitAnsiLines(ReadWholeFile(path_));
        if (const auto at = FindFieldKey(key, lines)) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
        lines.push_back(key + "*" + std::to_string(page.CaretColumn()) + "*" + std::to_string(page.CaretLine()) + "*" +
                        std::to_string(page.TopLine()) + "*" + page.HighlighterName() + "*" +
                        std::to_string(page.Charset()) + "*" + std::to_string(page.LineBreakStyle()));
        if (lines.size() > static_cast<std::size_t>(MaxEntries)) lines.erase(lines.begin());
        std::string text;
        for (const auto& line : lines) text += line + "\r\n";
        SaveFileAtomically(path_, text);
        return true;
    } catch (...) {
        return false;
    }
}

bool THistory::ApplyEntry(IHistoryPage& page) {
    if (!savePos_ || page.IsUntitled() || !fileExists(path_)) return false;
    try {
        const std::string key = KeyOf(page.FileName());
        const std::vector<std::string> lines = ReadEntries();
        const auto at = FindFieldKey(key, lines);
        if (!at) return false;
        // The fields after the key, empty ones kept in place so that a missing highlighter name does
        // not shift the charset into its slot.
        const std::vector<std::string> fields = SplitFields('*', std::string_view(lines[*at]).substr(key.size() + 1));
        if (fields.size() + 1 < 6) return false;
        page.SetCaret(toIntOrZero(fields[0]), toIntOrZero(fields[1]));
        page.SetTopLine(toIntOrZero(fields[2]));
        if (highlighters_ && !fields[3].empty()) {
            const int position = highlighters_->PositionByName(fields[3]);
            if (position >= 0) page.SetHighlighterPosition(position);
        }
        page.SetCharset(toIntOrZero(fields[4]));
        if (fields.size() < 6) return false;
        if (!page.HasLineBreak()) page.SetLineBreakStyle(toIntOrZero(fields[5]));
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace penwick
