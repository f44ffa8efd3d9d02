/*
 * Keeps twelve script file names in a fixed array and stores them under "Scripts\" as text values
 * named by slot number. Save and Load hand the work to SaveValues and LoadValues of
 * TCustomOptions, and Exchange pairs each slot with its value name.
 */
#include "config/uScriptsOptions.h"

#include <algorithm>
#include <cctype>

namespace penwick {

namespace {

// Compares byte by byte after std::tolower; texts of different lengths are never equal, so "a.js"
// does not match "a.jsx".
bool sameTextIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

}  // namespace

TScriptsOptions::TScriptsOptions() : TCustomOptions("Scripts\\") {}

void TScriptsOptions::Exchange(TExchange& io) {
    for (int i = 0; i < kSlotCount; ++i) io.Text(std::to_string(i).c_str(), slots_[i]);
}

void TScriptsOptions::Save() { SaveValues(); }
void TScriptsOptions::Load() { LoadValues(); }

std::string TScriptsOptions::Script(int slot) const {
    return slot >= 0 && slot < kSlotCount ? slots_[slot] : std::string();
}

void TScriptsOptions::SetScript(int slot, const std::string& fileName) {
    if (slot >= 0 && slot < kSlotCount) slots_[slot] = fileName;
}

int TScriptsOptions::IndexOfScript(const std::string& fileName) const {
    if (fileName.empty()) return -1;  // an empty slot holds no script to find
    for (int i = 0; i < kSlotCount; ++i)
        if (sameTextIgnoringCase(slots_[i], fileName)) return i;
    return -1;
}

}  // namespace penwick
