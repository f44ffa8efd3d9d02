#include "documents/uHistory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "app/uPaths.h"
#include "documents/uHighlighterTable.h"

namespace penwick {

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

int toIntOrZero(const std::string& s) {
    int value = 0;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (b != e && *b == '+') ++b;
    const auto [ptr, ec] = std::from_chars(b, e, value);
    return (ec == std::errc() && ptr == e && b != e) ? value : 0;
}

std::vector<std::string> splitAt(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Writes the whole file next to its final place first, so a crash or a full disk never leaves a
// half-written history behind.
bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) ok = false;
        else done += static_cast<std::size_t>(w);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool fileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

THistory::THistory(const std::string& dataFolder, bool savePos, const THighlighterTable* highlighters)
    : path_(WithTrailingSeparator(dataFolder) + FileNameOnDisk), savePos_(savePos), highlighters_(highlighters) {}

std::string THistory::KeyOf(const std::string& fileName) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(fileName);
    std::string back;
    u.toUTF8String(back);
    if (back == fileName) {
        std::string lowered;
        icu::UnicodeString(u).toLower(icu::Locale::getRoot()).toUTF8String(lowered);
        return lowered;
    }
    // Not UTF-8: lower only ASCII letters, so every byte of the name survives.
    std::string lowered = fileName;
    for (auto& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return lowered;
}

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
    std::ifstream in(path_, std::ios::binary);
    if (!in) return {};
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

bool THistory::StoreEntry(const IHistoryPage& page) {
    if (!savePos_ || page.IsUntitled()) return false;
    try {
        const std::string name = page.FileName();
        // A line break in a file name would split the entry into two broken lines.
        if (name.empty() || name.find_first_of("\r\n") != std::string::npos) return false;
        const std::string key = KeyOf(name);
        std::vector<std::string> lines = ReadEntries();
        if (const auto at = FindFieldKey(key, lines)) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
        lines.push_back(key + "*" + std::to_string(page.CaretColumn()) + "*" + std::to_string(page.CaretLine()) + "*" +
                        std::to_string(page.TopLine()) + "*" + page.HighlighterName() + "*" +
                        std::to_string(page.Charset()) + "*" + std::to_string(page.LineBreakStyle()));
        if (lines.size() > static_cast<std::size_t>(MaxEntries)) lines.erase(lines.begin());
        std::string text;
        for (const auto& line : lines) text += line + "\r\n";
        return writeFileAtomically(path_, text);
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
        std::vector<std::string> fields = splitAt(lines[*at].substr(key.size() + 1), '*');
        for (auto& f : fields) f = trimmed(f);
        if (fields.size() + 1 < 6) return false;
        page.SetCaret(toIntOrZero(fields[0]), toIntOrZero(fields[1]));
        page.SetTopLine(toIntOrZero(fields[2]));
        if (highlighters_ && !fields[3].empty()) {
            const int position = highlighters_->PositionByName(fields[3]);
            if (position >= 0) page.SetHighlighterPosition(position);
        }
        page.SetCharset(toIntOrZero(fields[4]));
        if (fields.size() < 6) return false;
        page.SetLineBreakStyle(toIntOrZero(fields[5]));
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace penwick
