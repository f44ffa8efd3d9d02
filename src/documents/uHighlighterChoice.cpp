/*
 * Picks the highlighter table position for a file from its name and the first bytes of its text. A
 * "#!" interpreter that the table knows wins first. After that, a name with an extension is
 * decided only by that extension. A name without one is looked up whole, and then its text is
 * checked for opening markup. The plain-text position is the fallback.
 * ChooseHighlighterPositionForFile reads the head from disk and hands it to
 * ChooseHighlighterPosition.
 */
#include "documents/uHighlighterChoice.h"

#include <vector>

#include "base/uUtils.h"
#include "documents/uHighlighterTable.h"

namespace penwick {

namespace {

constexpr const char* kMarkupLanguage = "HTML Document";
// Enough for any reasonable "#!" line.
constexpr std::size_t kHeadBytes = 512;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the text opens with a tag, a declaration or a processing instruction ("<html>",
// "<!DOCTYPE", "<?xml"), after an optional UTF-8 mark and white space.
bool startsWithMarkup(std::string_view head) {
    // A UTF-8 byte order mark is skipped before looking for '<'.
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    std::size_t i = 0;
    while (i < head.size() && (isBlank(head[i]) || head[i] == '\r' || head[i] == '\n')) ++i;
    // At least two characters must follow the white space: '<' and the one that decides.
    if (i + 1 >= head.size() || head[i] != '<') return false;
    const char c = head[i + 1];
    return c == '!' || c == '?' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        const std::size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::string_view baseName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "python3.11" -> "python", "tclsh8.6" -> "tclsh", "perl5" -> "perl"; names that are nothing but
// a version stay as they are.
std::string_view withoutVersion(std::string_view name) {
    std::size_t end = name.size();
    // Trailing digits, dots and dashes are stripped. "3.11" strips to nothing, so it is returned
    // whole.
    while (end > 0 && ((name[end - 1] >= '0' && name[end - 1] <= '9') || name[end - 1] == '.' || name[end - 1] == '-'))
        --end;
    return end == 0 ? name : name.substr(0, end);
}

const char* languageOf(std::string_view interpreter) {
    struct Entry {
        std::string_view name;
        const char* language;
    };
    static constexpr Entry kKnown[] = {
        {"sh", "UNIX Shell Scripts"},   {"bash", "UNIX Shell Scripts"}, {"zsh", "UNIX Shell Scripts"},
        {"ksh", "UNIX Shell Scripts"},  {"mksh", "UNIX Shell Scripts"}, {"pdksh", "UNIX Shell Scripts"},
        {"dash", "UNIX Shell Scripts"}, {"ash", "UNIX Shell Scripts"},  {"csh", "UNIX Shell Scripts"},
        {"tcsh", "UNIX Shell Scripts"}, {"busybox", "UNIX Shell Scripts"},
        {"python", "Python File"},      {"pypy", "Python File"},
        {"perl", "Perl File"},          {"ruby", "Ruby File"},
        {"tclsh", "Tcl/Tk Files"},      {"wish", "Tcl/Tk Files"},       {"expect", "Tcl/Tk Files"},
        {"awk", "AWK File"},            {"gawk", "AWK File"},           {"mawk", "AWK File"},
        {"nawk", "AWK File"},
    };
    const std::string_view bare = withoutVersion(interpreter);
    for (const auto& e : kKnown)
        if (e.name == interpreter || e.name == bare) return e.language;
    return nullptr;
}

}  // namespace

std::string ShebangLanguage(std::string_view head) {
    if (head.size() < 2 || head[0] != '#' || head[1] != '!') return {};
    std::string_view line = head.substr(2);
    // Only the first line is read; with no line break, find returns npos and the whole rest is
    // kept.
    line = line.substr(0, line.find_first_of("\r\n"));
    const auto parts = words(line);
    if (parts.empty()) return {};
    std::size_t k = 0;
    // Comparing the base name accepts any path to env, such as "/usr/bin/env".
    if (baseName(parts[0]) == "env") {
        // env [-S | -i | -u NAME | --opt ...] [NAME=value ...] interpreter
        k = 1;
        while (k < parts.size()) {
            const std::string_view w = parts[k];
            // These options take their argument as a separate word, so two words are skipped.
            // Trace of "#!/usr/bin/env -S python3 -u": -S is skipped and python3 stops the loop,
            // giving "Python File".
            if (w == "-u" || w == "-C" || w == "--unset" || w == "--chdir") {
                k += 2;
            } else if (w.starts_with("-") || w.find('=') != std::string_view::npos) {
                ++k;
            } else {
                break;
            }
        }
        // An env line made only of options and assignments names no interpreter.
        if (k >= parts.size()) return {};
    }
    const char* language = languageOf(baseName(parts[k]));
    return language ? language : std::string();
}

int ChooseHighlighterPosition(const THighlighterTable& table, const std::string& fileName, std::string_view head) {
    const std::string shebang = ShebangLanguage(head);
    if (!shebang.empty()) {
        // A shebang language missing from the table falls through to the name rules instead of
        // ending at plain text.
        const int position = table.PositionByName(shebang);
        if (position >= 0) return position;
    }
    const std::string pattern = THighlighterTable::ExtensionPattern(fileName);
    // With no extension pattern, the whole file name is tried first, then the markup check on the
    // text.
    if (pattern.empty()) {
        const int named = table.FindByFileName(fileName);
        if (named >= 0) return named;
        const int markup = startsWithMarkup(head) ? table.PositionByName(kMarkupLanguage) : -1;
        return markup >= 0 ? markup : THighlighterTable::TextPosition;
    }
    // Once there is an extension, neither the whole name nor the markup check is consulted.
    const int position = table.FindByExtension(pattern);
    return position >= 0 ? position : THighlighterTable::TextPosition;
}

int ChooseHighlighterPositionForFile(const THighlighterTable& table, const std::string& fileName) {
    std::string head;
    try {
        // At most kHeadBytes are read, enough for the shebang line and the markup check.
        head = ReadFilePrefix(fileName, kHeadBytes);
    } catch (const EFileError&) {
        // unreadable: the name decides
    }
    // For an unreadable file the head stays empty, so the shebang and markup checks find nothing.
    // Exceptions other than EFileError still propagate.
    return ChooseHighlighterPosition(table, fileName, head);
}

}  // namespace penwick
