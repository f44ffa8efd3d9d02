/*
 * Keeps the console's command history, stores it as numbered text values under the main key, and
 * builds shell text for following a page's folder. Add compares commands with their blanks trimmed
 * but stores them as typed. Loading reads numbered values until the first missing one; saving
 * writes a capped number and deletes leftovers.
 */
#include "console/uConsoleCommands.h"

#include "config/uRegistryEx.h"

namespace penwick {

namespace {

std::string trimmed(const std::string& s) {
    // Every byte up to space counts as blank, so tabs, CR and LF are trimmed too.
    const auto blank = [](unsigned char c) { return c <= ' '; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && blank(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string valueName(std::size_t i) { return "CommandHistory" + std::to_string(i); }

}  // namespace

void TConsoleHistory::Add(const std::string& command) {
    const std::string t = trimmed(command);
    if (t.empty()) return;
    // Only the newest entry is compared, so a command repeated after a different one is added
    // again.
    if (!items_.empty() && trimmed(items_.front()) == t) return;
    items_.insert(items_.begin(), command);
}

void TConsoleHistory::LoadFromRegistry() {
    items_.clear();
    TRegistryEx reg;
    if (!reg.OpenKeyReadOnly(kMainKey)) return;
    // Reading stops at the first gap, so values after a missing number are never read.
    for (std::size_t i = 0;; ++i) {
        if (!reg.ValueExists(valueName(i))) break;
        items_.push_back(reg.ReadTextDef(valueName(i), ""));
    }
}

void TConsoleHistory::SaveToRegistry() const {
    TRegistryEx reg;
    if (!reg.OpenKey(kMainKey, true)) return;
    const std::size_t count = std::min<std::size_t>(items_.size(), kSavedItems);
    // At most kSavedItems (21) values are written; a longer list keeps its older entries only in
    // memory.
    for (std::size_t i = 0; i < count; ++i) reg.WriteText(valueName(i), items_[i]);
    // Values past the saved count, up to the first gap, belong to an older and longer history.
    for (std::size_t i = count; reg.ValueExists(valueName(i)); ++i) reg.DeleteValue(valueName(i));
}

std::string ShellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // A quote cannot stand inside single quotes, so it closes the quote, adds an escaped quote
        // and reopens: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += '\'';
    return out;
}

std::string FollowFolderCommand(const std::string& folder) {
    if (folder.empty()) return "pwd";
    return "cd " + ShellQuote(folder) + " && pwd";
}

}  // namespace penwick
