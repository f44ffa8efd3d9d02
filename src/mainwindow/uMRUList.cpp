/*
 * Keeps the recent-files list in memory and mirrors it to the settings store as MRU1 to MRU12. Add
 * and Remove keep names unique and ordered newest first, LoadFromRegistry rebuilds the list, and
 * SaveToRegistry rewrites every slot.
 */
#include "mainwindow/uMRUList.h"

#include <algorithm>

#include "base/uFileNameBytes.h"
#include "config/uRegistryEx.h"

namespace penwick {

void TMRUList::Add(const std::string& fileName) {
    if (fileName.empty()) return;
    // Removing first keeps each name once, so a name already present moves to the front.
    Remove(fileName);
    items_.insert(items_.begin(), fileName);
    if (items_.size() > kMaxItems) items_.resize(kMaxItems);
}

void TMRUList::Remove(const std::string& fileName) {
    items_.erase(std::remove(items_.begin(), items_.end(), fileName), items_.end());
}

void TMRUList::LoadFromRegistry(const std::string& subKey) {
    items_.clear();
    TRegistryEx reg;
    if (!reg.OpenKeyReadOnly(std::string(kMainKey) + subKey)) return;
    for (int i = 1; i <= kMaxItems; ++i) {
        const std::string name = FileNameFromSettingsText(reg.ReadTextDef("MRU" + std::to_string(i), ""));
        // An empty slot ends reading, so any values after it are ignored; a name stored twice is
        // kept once.
        if (name.empty()) break;
        if (std::find(items_.begin(), items_.end(), name) == items_.end()) items_.push_back(name);
    }
}

void TMRUList::SaveToRegistry(const std::string& subKey) const {
    TRegistryEx reg;
    if (!reg.OpenKey(std::string(kMainKey) + subKey, true)) return;
    for (int i = 1; i <= kMaxItems; ++i) {
        const std::string value = "MRU" + std::to_string(i);
        // Every slot is touched: slots past the list's length are deleted, so a shorter list
        // leaves no stale entries.
        if (static_cast<size_t>(i) <= items_.size())
            reg.WriteText(value, FileNameToSettingsText(items_[static_cast<size_t>(i - 1)]));
        else
            reg.DeleteValue(value);
    }
}

}  // namespace penwick
