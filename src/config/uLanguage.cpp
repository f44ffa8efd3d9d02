/*
 * Holds the process-wide message table and loads it. A file is read whole within a size limit,
 * decoded to UTF-8, split into lines, and each line is trimmed and shortened. The result then
 * replaces the table in one step under its lock, and the registered listeners are called
 * afterwards. The table and the listener list are function-local statics, each with its own mutex.
 * At start-up the file is chosen by falling back from the stored path, to the installer's
 * language, to English, to the compiled-in lines; file names are matched to language names without
 * regard to case.
 */
#include "config/uLanguage.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "base/uPaths.h"
#include "config/uRegistryEx.h"
#include "base/SynUnicode.h"

namespace fs = std::filesystem;

namespace penwick {

namespace {

// Shared table state: `lines` and `path` are read or written only with `lock` held. A load swaps
// both together, so a reader never sees one file's lines paired with another file's path.
struct TTableState {
    std::mutex lock;
    std::vector<std::string> lines;  // empty until the first load
    std::string path;
};

// A function-local static, so the state is built on first use from any thread and does not depend
// on the order in which other files' statics are initialised.
TTableState& table() {
    static TTableState state;
    return state;
}

struct TListeners {
    std::mutex lock;
    // Ids start at 1 and only grow, so an id handed out is never given to another listener, even
    // after its own listener is removed.
    int nextId = 1;
    std::map<int, std::function<void()>> items;
};

TListeners& listeners() {
    static TListeners l;
    return l;
}

// Copies the callbacks under the lock and calls them after releasing it. A listener may then add
// or remove listeners, which take the same non-recursive mutex, without deadlocking. A listener
// removed while this runs may still be called once from the copy.
void notifyListeners() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> g(listeners().lock);
        for (const auto& [id, f] : listeners().items) calls.push_back(f);
    }
    for (const auto& f : calls) f();
}

// The table lock is released before listeners run, so a listener can call LangText, which takes
// that lock.
void replaceTable(std::vector<std::string> lines, const std::string& path) {
    {
        std::lock_guard<std::mutex> g(table().lock);
        table().lines = std::move(lines);
        table().path = path;
    }
    notifyListeners();
}

// U8_NEXT sets `c` negative on an ill-formed or truncated sequence, so one bad byte makes the
// whole text count as not UTF-8 and sends it to the code-page decoding.
bool isValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t n = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

// The whole file as UTF-8: UTF-16 with a byte-order mark, UTF-8 with or without one, else ANSI.
bool decodeFile(std::string_view bytes, int ansiCodePage, std::string& utf8) {
    auto startsWith = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    // The two mark bytes are dropped, and the flag passed is true when the first byte is 0xFE, the
    // big-endian mark.
    if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF")) {
        utf8 = Utf16BytesToUtf8(bytes.substr(2), bytes[0] == '\xFE');
        return true;
    }
    // A UTF-8 mark is cut off before the check. Text without a mark is also taken as UTF-8 when it
    // validates, so pure ASCII never reaches the code page.
    std::string_view body = startsWith("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    if (isValidUtf8(body)) {
        utf8.assign(body);
        return true;
    }
    // Reached only for text that is not valid UTF-8; the whole input, not `body`, is decoded.
    try {
        utf8 = TCodePage::ForNumber(ansiCodePage)->Decode(bytes);
        return true;
    } catch (const std::exception&) {
        return false;  // a code page we cannot read 8-bit text in
    }
}

// Blanks and control characters at both ends go; then the first 120 characters (code points) stay.
std::string normaliseLine(std::string_view line) {
    // Trimming works byte by byte: every byte up to 0x20 (space, tab, CR and the other C0
    // controls) goes. Multibyte characters are never cut here, because all their bytes are 0x80 or
    // above.
    std::size_t b = 0, e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) <= 0x20) --e;
    line = line.substr(b, e - b);
    const auto* p = reinterpret_cast<const uint8_t*>(line.data());
    const int32_t n = static_cast<int32_t>(line.size());
    int32_t i = 0;
    // U8_FWD_1 advances one code point at a time, so the cut falls on a character boundary. A line
    // of 150 two-byte characters keeps 120 characters, which is 240 bytes.
    for (std::size_t chars = 0; i < n && chars < kLanguageMaxChars; ++chars) U8_FWD_1(p, i, n);
    return std::string(line.substr(0, static_cast<std::size_t>(i)));
}

// CR LF, a lone CR and a lone LF each end a line; a final line break does not start another line.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        out.push_back(normaliseLine(text.substr(start, i - start)));
        // A CR directly followed by LF is one break. So "a CR LF b LF" gives two lines, "a" and
        // "b", while "a LF LF b" gives three lines with an empty middle one.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Only text after the last break adds a line; empty input gives no lines at all.
    if (start < text.size()) out.push_back(normaliseLine(text.substr(start)));
    return out;
}

std::string upperCase(const std::string& s) {
    std::string out;
    // Case is mapped with the root locale, so the result does not depend on the user's locale.
    // Names are compared only after both sides have gone through this function.
    icu::UnicodeString::fromUTF8(s).toUpper(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

// A language file is a few kilobytes. `Lang` may name any file, and a huge one must not stall the
// start-up or exhaust memory, so anything this large is not taken for one.
constexpr std::uintmax_t kMaxLanguageFileSize = 16u << 20;

// Fails on an empty path, on anything but a regular file, on a size that cannot be read or is over
// the limit, and on a stream error. `bytes` is assigned only on success.
bool readWholeFile(const std::string& path, std::string& bytes) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return false;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxLanguageFileSize) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return false;
    bytes = std::move(buf).str();
    return true;
}

std::string languageFolder(const std::string& dataFolder) {
    return WithTrailingSeparator(dataFolder) + "language/";
}

}  // namespace

bool ParseLanguageText(const std::string& bytes, int ansiCodePage, std::vector<std::string>& lines) {
    std::string utf8;
    if (!decodeFile(bytes, ansiCodePage, utf8)) return false;
    std::vector<std::string> parsed = splitLines(utf8);
    // Empty lines count as entries, so a file of 401 lines passes even when many of them are
    // blank; LangTextOrBuiltIn covers those blank entries.
    if (parsed.size() < static_cast<std::size_t>(kLanguageLineCount)) return false;
    lines = std::move(parsed);
    return true;
}

bool LoadLanguageFile(const std::string& path, int ansiCodePage) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) return false;
    std::vector<std::string> lines;
    if (!ParseLanguageText(bytes, ansiCodePage, lines)) return false;
    // The table is replaced only after reading and parsing both succeed, so any failure leaves the
    // previous table and path in place.
    replaceTable(std::move(lines), path);
    return true;
}

bool LoadBuiltInLanguage() {
    std::vector<std::string> lines;
    lines.reserve(kLanguageLineCount);
    // Built-in lines go through the same trimming and cut as file lines. The empty path marks the
    // built-in table as the one in use.
    for (std::string_view line : BuiltInLanguageLines()) lines.push_back(normaliseLine(line));
    replaceTable(std::move(lines), std::string());
    return true;
}

std::string LangText(int n) {
    std::lock_guard<std::mutex> g(table().lock);
    // A negative or too-large index gives an empty string rather than failing. Before any load the
    // table is empty, so every n gives an empty string.
    if (n < 0 || static_cast<std::size_t>(n) >= table().lines.size()) return {};
    // Returns a copy, so the text stays valid after a later load replaces the table.
    return table().lines[static_cast<std::size_t>(n)];
}

std::string LangTextOrBuiltIn(int n) {
    std::string text = LangText(n);
    // Falls back only when the entry is empty and n is within the built-in range 0 to 400. An
    // index past 400 that the loaded file lacks stays empty.
    if (text.empty() && n >= 0 && static_cast<std::size_t>(n) < kLanguageLineCount)
        text = normaliseLine(BuiltInLanguageLines()[static_cast<std::size_t>(n)]);
    return text;
}

bool LanguageTableEmpty() {
    std::lock_guard<std::mutex> g(table().lock);
    return table().lines.empty();
}

std::string LoadedLanguagePath() {
    std::lock_guard<std::mutex> g(table().lock);
    return table().path;
}

int LanguageEntryCount() {
    std::lock_guard<std::mutex> g(table().lock);
    return static_cast<int>(table().lines.size());
}

std::string LanguageName(int identifier) {
    // Any identifier not listed, including 1033 and any negative value, gives "English".
    switch (identifier) {
        case 1026: return "Bulgarian";
        case 1028: return "Chinese (Traditional)";
        case 1030: return "Danish";
        case 1031: return "German";
        case 1034: return "Spanish";
        case 1036: return "French";
        case 1038: return "Hungarian";
        case 1040: return "Italian";
        case 1042: return "Korean";
        case 1043: return "Dutch";
        case 1045: return "Polish";
        case 1049: return "Russian";
        case 1050: return "Croatian";
        case 1051: return "Slovak";
        case 1053: return "Swedish";
        case 1057: return "Indonesian";
        case 1059: return "Belarusian";
        case 1065: return "Farsi";
        case 2068: return "Norwegian (nynorsk)";
        default: return "English";
    }
}

std::string LanguageFilePath(const std::string& dataFolder, const std::string& name) {
    const std::string folder = languageFolder(dataFolder);
    const std::string exact = folder + name + ".lng";
    std::error_code ec;
    // The exact spelling wins when that file exists, so no folder scan is needed in that case.
    if (fs::is_regular_file(exact, ec)) return exact;
    const std::string wanted = upperCase(name + ".lng");
    std::vector<std::string> matches;
    // An error opening or stepping through the folder ends the scan quietly; a missing folder
    // gives no matches.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code one;
        if (!it->is_regular_file(one)) continue;
        const std::string file = it->path().filename().string();
        if (upperCase(file) == wanted) matches.push_back(file);
    }
    // With no match the exact path is still returned; loading it then fails at the regular-file
    // check.
    if (matches.empty()) return exact;
    // Two files differing only in case: take the same one on every run.
    std::sort(matches.begin(), matches.end());
    // The sort is by bytes: of "Dutch.lng" and "dutch.lng", "Dutch.lng" is taken, because
    // upper-case ASCII letters sort before lower-case ones.
    return folder + matches.front();
}

std::vector<std::string> LanguageFileNames(const std::string& dataFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(languageFolder(dataFolder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code one;
        if (!it->is_regular_file(one)) continue;
        const fs::path p = it->path();
        // The extension is compared without regard to case, so "x.LNG" and "x.lng" both count.
        // Their upper-cased names then collapse into one entry.
        if (upperCase(p.extension().string()) != ".LNG") continue;
        names.push_back(upperCase(p.stem().string()));
    }
    std::sort(names.begin(), names.end());
    // std::unique removes only adjacent duplicates, which is why the list is sorted first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string LanguageNameOfPath(const std::string& path) {
    if (path.empty()) return {};
    // Uses the same upper-casing of the stem as LanguageFileNames, so the result can be found in
    // that list: "/data/language/German.lng" gives "GERMAN".
    return upperCase(fs::path(path).stem().string());
}

std::string ChooseStartupLanguage(const std::string& lang, const std::string& instLang,
                                  const std::string& dataFolder, int ansiCodePage) {
    // An empty or unreadable `lang` fails here and falls through to the next choice.
    if (LoadLanguageFile(lang, ansiCodePage)) return lang;

    int identifier = 1033;
    // The identifier is trimmed first and must parse as a decimal integer with nothing left over.
    // So " 1031 " gives 1031, while "1031x" or an empty value leaves 1033.
    const std::string id = normaliseLine(instLang);
    const char* first = id.data();
    const char* last = first + id.size();
    int parsed = 0;
    auto [end, ec] = std::from_chars(first, last, parsed);
    if (ec == std::errc() && end == last && first != last) identifier = parsed;
    // 1031 maps to "German", so the file tried is language/German.lng or a case-insensitive match
    // of it; 1033 maps to "English".
    const std::string own = LanguageFilePath(dataFolder, LanguageName(identifier));
    if (LoadLanguageFile(own, ansiCodePage)) return own;

    const std::string english = LanguageFilePath(dataFolder, "english");
    if (LoadLanguageFile(english, ansiCodePage)) return english;

    // The last choice, which cannot fail; the empty return tells the caller that no file is in
    // use.
    LoadBuiltInLanguage();
    return {};
}

std::string ChooseStartupLanguage(TRegistryEx& registry, const std::string& dataFolder, int ansiCodePage) {
    // When the main key cannot be opened, `lang` stays empty and `instLang` is 1033, so the choice
    // falls to the English file or the built-in table.
    std::string lang, instLang = "1033";
    if (registry.OpenKeyReadOnly(kMainKey)) {
        lang = registry.ReadTextDef("Lang", "");
        instLang = registry.ReadTextDef("InstLang", "1033");
    }
    const std::string loaded = ChooseStartupLanguage(lang, instLang, dataFolder, ansiCodePage);
    // The key is opened for writing with creation allowed, so the value is stored even on a first
    // run. An empty result clears `Lang`, and a failed write is ignored.
    if (registry.OpenKey(kMainKey, true)) registry.WriteText("Lang", loaded);
    return loaded;
}

std::string ChangeLanguage(const std::string& dataFolder, const std::string& name, int ansiCodePage) {
    const std::string path = LanguageFilePath(dataFolder, name);
    return LoadLanguageFile(path, ansiCodePage) ? path : std::string();
}

int AddLanguageListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> g(listeners().lock);
    const int id = listeners().nextId++;
    listeners().items.emplace(id, std::move(listener));
    return id;
}

void RemoveLanguageListener(int id) {
    std::lock_guard<std::mutex> g(listeners().lock);
    // Removing an unknown or already removed id does nothing.
    listeners().items.erase(id);
}

}  // namespace penwick
