/*
 * Keeps the autocorrect switches and a list of replacement pairs, each held as one
 * "original<TAB>correction" string. Load and Save run Exchange over the group's key. Exchange
 * handles the switches, then hands the list to loadItems or saveItems while that key is still
 * open. ApplyTo only remembers the editor.
 */
#include "config/uAutoCorrectorOptions.h"

#include <charconv>

namespace penwick {

namespace {

constexpr int kMaxPairs = 100000;  // a damaged Count must not make loading spin

std::string joinPair(const std::string& original, const std::string& correction) {
    return original + '\t' + correction;
}

}  // namespace

TAutoCorrectorOptions::TAutoCorrectorOptions() : TOptions("AutoCorrect\\") {}

void TAutoCorrectorOptions::Exchange(TExchange& io) {
    // These three are read with false as their default, so a value missing from the store turns
    // them off instead of keeping the current setting.
    if (io.Reading()) correctOnMouseDown_ = ignoreCase_ = maintainCase_ = false;
    io.Bool("IsPlaySound", isPlaySound_);
    io.Bool("IsBeep", isBeep_);
    io.Text("FilePlaySound", filePlaySound_);
    io.Bool("CorrectOnMouseDown", correctOnMouseDown_);
    io.Bool("IgnoreCase", ignoreCase_);
    io.Bool("MaintainCase", maintainCase_);
    io.Bool("Enabled", enabled_);
    // The list follows the switches in the same key, which is open while this runs.
    if (io.Reading())
        loadItems();
    else
        saveItems();
}

void TAutoCorrectorOptions::Save() { SaveValues(); }
void TAutoCorrectorOptions::Load() { LoadValues(); }

void TAutoCorrectorOptions::loadItems() {
    TRegistryEx& reg = Registry();
    int count = 0;
    // Count may be stored as an integer or, as saveItems writes it, as decimal text; text that is
    // not wholly a number, such as "12a", gives 0.
    if (reg.GetDataType("Count") == TRegDataType::rdInteger) {
        count = reg.ReadIntegerDef("Count", 0);
    } else {
        const std::string text = reg.ReadTextDef("Count", "0");
        const char* end = text.data() + text.size();
        if (std::from_chars(text.data(), end, count).ptr != end) count = 0;
    }
    // Capped; a negative Count runs no iterations.
    if (count > kMaxPairs) count = kMaxPairs;

    items_.clear();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string original = reg.ReadTextDef("Original" + n, "");
        const std::string correction = reg.ReadTextDef("Correction" + n, "");
        // Missing values read as empty, so with Count 3 and nothing stored for index 1 the list
        // gets two pairs, now at 0 and 1.
        if (original.empty() && correction.empty()) continue;
        items_.push_back(joinPair(original, correction));
    }
}

void TAutoCorrectorOptions::saveItems() {
    TRegistryEx& reg = Registry();
    const int count = Count();
    reg.WriteText("Count", std::to_string(count));
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        reg.WriteText("Original" + n, Original(i));
        reg.WriteText("Correction" + n, Correction(i));
    }
    // A shorter list must not leave old pairs behind for a later, longer Count to pick up again.
    for (int i = count;; ++i) {
        const std::string n = std::to_string(i);
        const bool a = reg.DeleteValue("Original" + n);
        const bool b = reg.DeleteValue("Correction" + n);
        if (!a && !b) break;
    }
}

void TAutoCorrectorOptions::ApplyTo(IEditorControl& editor) { editor_ = &editor; }

void TAutoCorrectorOptions::ReadFrom(const IEditorControl&) {}

std::string TAutoCorrectorOptions::Original(int index) const {
    if (index < 0 || index >= Count()) return {};
    const std::string& item = items_[index];
    // Split at the first TAB; an item without one is all original.
    return item.substr(0, item.find('\t'));
}

std::string TAutoCorrectorOptions::Correction(int index) const {
    if (index < 0 || index >= Count()) return {};
    const std::string& item = items_[index];
    const std::size_t tab = item.find('\t');
    // Everything after the first TAB, later TABs included.
    return tab == std::string::npos ? std::string() : item.substr(tab + 1);
}

void TAutoCorrectorOptions::AddItem(const std::string& original, const std::string& correction) {
    items_.push_back(joinPair(original, correction));
}

void TAutoCorrectorOptions::SetItem(int index, const std::string& original, const std::string& correction) {
    if (index >= 0 && index < Count()) items_[index] = joinPair(original, correction);
}

void TAutoCorrectorOptions::DeleteItem(int index) {
    // Later pairs move down one index.
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

}  // namespace penwick
