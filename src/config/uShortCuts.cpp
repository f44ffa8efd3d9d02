/*
 * Manages shortcut schemes kept as one .ini file each in a folder, with a Keys section mapping
 * command names to key texts. The constructor scans the folder into available_, sorted by name
 * without regard to case. SchemeByName reads a file on first request and caches it in loaded_,
 * where AssignKeys, AddScheme and AddDefault make their changes. Nothing reaches disk until
 * SaveAll, except DeleteScheme, which removes the file at once.
 */
#include "config/uShortCuts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "base/uFileIO.h"
#include "base/uIniFile.h"
#include "base/uTextRewrite.h"

namespace fs = std::filesystem;

namespace penwick {

namespace {

constexpr const char* kSection = "Keys";

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWithIni(const std::string& name) {
    return name.size() > 4 && SameTextAscii(std::string_view(name).substr(name.size() - 4), ".ini");
}

// Two key texts name the same key: by value when both are known keys, else as texts.
bool sameKeys(const std::string& a, const std::string& b) {
    // Example: "ctrl+u" and "Ctrl+U" both give 0x4055 and match; when only one of them parses they
    // differ; two unknown texts such as "Hyper+X" are compared as text without regard to case.
    const TShortCut x = TextToShortCut(a), y = TextToShortCut(b);
    if (x || y) return x == y;
    return SameTextAscii(a, b);
}

}  // namespace

TShortCuts::TShortCuts(std::string folder, std::vector<TShortCutCommand> commands)
    : folder_(std::move(folder)), categories_{"(All)"}, commands_(std::move(commands)) {
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.empty() || file[0] == '.' || !endsWithIni(file)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        // The name drops the last four characters while the file name keeps its own case, so
        // "Emacs.INI" is listed as "Emacs" and opened as "Emacs.INI".
        available_.push_back({file.substr(0, file.size() - 4), file});
    }
    sortAvailable();
}

// Stable, so names equal after lower-casing keep the order they were added in.
void TShortCuts::sortAvailable() {
    std::stable_sort(available_.begin(), available_.end(),
                     [](const Available& a, const Available& b) { return lower(a.Name) < lower(b.Name); });
}

std::vector<std::string> TShortCuts::SchemeNames() const {
    std::vector<std::string> names;
    for (const Available& a : available_) names.push_back(a.Name);
    return names;
}

// The pointer points into available_ and is invalid after any push_back or erase on it.
const TShortCuts::Available* TShortCuts::findAvailable(const std::string& name) const {
    for (const Available& a : available_)
        if (SameTextAscii(a.Name, name)) return &a;
    return nullptr;
}

std::string TShortCuts::FileNameOf(const std::string& name) const {
    const Available* a = findAvailable(name);
    return a ? folder_ + a->File : std::string();
}

int TShortCuts::commandIndex(const std::string& name) const {
    for (size_t i = 0; i < commands_.size(); ++i)
        if (SameTextAscii(commands_[i].Name, name)) return static_cast<int>(i);
    return -1;
}

// A '/' would put the file outside folder_, and a leading '.' would make the constructor skip the
// file on the next scan.
bool TShortCuts::IsSafeSchemeName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

void TShortCuts::Select(const std::string& name) {
    // An empty name means "default"; an unknown one falls back to the first scheme in sorted
    // order, and with no schemes current_ stays as it was.
    if (const Available* a = findAvailable(name.empty() ? "default" : name)) current_ = a->Name;
    else if (!available_.empty()) current_ = available_.front().Name;
}

// A cached scheme wins over the file, so unsaved edits survive later lookups; otherwise the file
// is read once and Keys gets one text per command, in commands_ order.
TShortCutScheme* TShortCuts::SchemeByName(const std::string& name) {
    for (auto& s : loaded_)
        if (SameTextAscii(s->Name, name)) return s.get();
    const Available* a = findAvailable(name);
    if (!a) return nullptr;
    const TIniValues values = ReadIniSection(folder_ + a->File, kSection);
    auto scheme = std::make_unique<TShortCutScheme>();
    scheme->Name = a->Name;
    for (const TShortCutCommand& c : commands_) scheme->Keys.push_back(IniValue(values, c.Name));
    loaded_.push_back(std::move(scheme));
    return loaded_.back().get();
}

void TShortCuts::Apply(const std::function<void(const TShortCutCommand&, TShortCut)>& assign) {
    TShortCutScheme* scheme = SchemeByName(current_.empty() ? "default" : current_);
    if (!scheme) return;
    std::set<TShortCut> given;
    for (size_t i = 0; i < commands_.size(); ++i) {
        TShortCut key = TextToShortCut(i < scheme->Keys.size() ? scheme->Keys[i] : std::string());
        // A key already given to an earlier command reaches this one as 0, so the first command in
        // commands_ order keeps it; assign still runs for every command, and not at all when the
        // scheme is missing.
        if (key && !given.insert(key).second) key = 0;
        assign(commands_[i], key);
    }
}

void TShortCuts::AddDefault() {
    auto scheme = std::make_unique<TShortCutScheme>();
    scheme->Name = "default";
    // Going through the shortcut value stores defaults in canonical spelling and turns unknown
    // texts into empty ones.
    for (const TShortCutCommand& c : commands_) scheme->Keys.push_back(ShortCutToText(TextToShortCut(c.DefaultKeys)));
    std::erase_if(loaded_, [](const auto& s) { return SameTextAscii(s->Name, "default"); });
    loaded_.push_back(std::move(scheme));
    if (!findAvailable("default")) {
        available_.push_back({"default", "default.ini"});
        sortAvailable();
    }
    current_ = "default";
}

void TShortCuts::AddScheme(const std::string& name, const std::string& from) {
    if (!IsSafeSchemeName(name)) throw EShortCutScheme("\"" + name + "\" cannot be the name of a shortcut scheme");
    if (findAvailable(name)) throw EShortCutScheme("Scheme with that name already exists.");
    auto scheme = std::make_unique<TShortCutScheme>();
    scheme->Name = name;
    scheme->Keys.assign(commands_.size(), std::string());
    // An unknown `from` leaves the new scheme with empty keys rather than failing.
    if (!from.empty())
        if (TShortCutScheme* source = SchemeByName(from)) scheme->Keys = source->Keys;
    loaded_.push_back(std::move(scheme));
    available_.push_back({name, name + ".ini"});
    sortAvailable();
    current_ = name;
}

void TShortCuts::DeleteScheme(const std::string& name) {
    const Available* a = findAvailable(name);
    if (a) {
        const std::string file = folder_ + a->File;
        std::error_code ec;
        // A file already gone counts as deleted; any other error throws before the lists change.
        if (!fs::remove(file, ec) && ec && ec != std::errc::no_such_file_or_directory)
            throw EFileError("delete", file, ec.message());
        // Copied before the erase, since erasing from available_ invalidates `a`.
        const std::string gone = a->Name;
        std::erase_if(available_, [&](const Available& x) { return SameTextAscii(x.Name, gone); });
    }
    std::erase_if(loaded_, [&](const auto& s) { return SameTextAscii(s->Name, name); });
    // The current scheme moves to the first remaining one, or becomes empty when none is left.
    if (SameTextAscii(current_, name)) current_ = available_.empty() ? std::string() : available_.front().Name;
}

void TShortCuts::SaveAll() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) throw EFileError("create", folder_, ec.message());
    // Only schemes in loaded_ are written; a scheme never read keeps its file as it is.
    for (const auto& scheme : loaded_) {
        const Available* a = findAvailable(scheme->Name);
        const std::string file = folder_ + (a ? a->File : scheme->Name + ".ini");
        TIniValues values;
        for (size_t i = 0; i < commands_.size(); ++i)
            values.emplace_back(commands_[i].Name, i < scheme->Keys.size() ? scheme->Keys[i] : std::string());
        WriteIniSection(file, kSection, values);
    }
}

bool TShortCuts::AssignKeys(const std::string& command, const std::string& keys) {
    TShortCutScheme* scheme = current_.empty() ? nullptr : SchemeByName(current_);
    const int index = commandIndex(command);
    if (!scheme || index < 0) return false;
    scheme->Keys.resize(commands_.size());
    if (!keys.empty()) {
        // Takes the key away from the first other command holding it and stops there, so the new
        // assignment leaves no duplicate.
        for (size_t i = 0; i < scheme->Keys.size(); ++i) {
            if (static_cast<int>(i) != index && !scheme->Keys[i].empty() && sameKeys(scheme->Keys[i], keys)) {
                scheme->Keys[i].clear();
                break;
            }
        }
    }
    // A known key is kept in its canonical spelling; anything else as it was typed.
    const TShortCut value = TextToShortCut(keys);
    scheme->Keys[index] = value ? ShortCutToText(value) : keys;
    return true;
}

}  // namespace penwick
