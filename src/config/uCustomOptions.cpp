/*
 * Implements the store access shared by all option groups. LoadValues and SaveValues open the
 * group's key and run the group's Exchange list through a TExchange. That TExchange either reads
 * or writes each named value, and the key is closed afterwards.
 */
#include "config/uCustomOptions.h"

namespace penwick {

TCustomOptions::TCustomOptions(std::string subKey)
    : subKey_(std::move(subKey)), registry_(std::make_unique<TRegistryEx>()) {}

TCustomOptions::~TCustomOptions() = default;

std::string TCustomOptions::KeyPath() const { return std::string(kMainKey) + subKey_; }

void TCustomOptions::Exchange(TExchange&) {}

bool TCustomOptions::run(bool reading) {
    // Only writing creates a missing key; reading a missing key returns false without touching any
    // value.
    if (!registry_->OpenKey(KeyPath(), !reading)) return false;
    TExchange io(*registry_, reading);
    Exchange(io);
    registry_->CloseKey();
    return true;
}

bool TCustomOptions::LoadValues() { return run(true); }
bool TCustomOptions::SaveValues() { return run(false); }

void TCustomOptions::TExchange::Bool(const char* name, bool& value) {
    if (reading_)
        value = reg_.ReadBoolDef(name, value);
    else
        reg_.WriteBool(name, value);
}

void TCustomOptions::TExchange::Integer(const char* name, int& value) {
    if (reading_)
        value = reg_.ReadIntegerDef(name, value);
    else
        reg_.WriteIntegerValue(name, value);
}

void TCustomOptions::TExchange::Integer(const char* name, int& value, int min, int max) {
    if (!reading_) {
        reg_.WriteIntegerValue(name, value);
        return;
    }
    // A stored number outside the range is dropped: with range 1 to 16, a stored 40 leaves the
    // value as it was.
    const int stored = reg_.ReadIntegerDef(name, value);
    if (stored >= min && stored <= max) value = stored;
}

void TCustomOptions::TExchange::Color(const char* name, TColor& value) {
    if (reading_)
        value = reg_.ReadColorDef(name, value);
    else
        reg_.WriteColor(name, value);
}

void TCustomOptions::TExchange::Color(const char* name, TColor& value, TColor fallback) {
    if (reading_)
        value = reg_.ReadColorDef(name, fallback);
    else
        reg_.WriteColor(name, value);
}

void TCustomOptions::TExchange::Text(const char* name, std::string& value) {
    if (reading_)
        value = reg_.ReadTextDef(name, value);
    else
        reg_.WriteText(name, value);
}

void TCustomOptions::TExchange::Font(const char* name, TFontRec& value) {
    if (reading_)
        reg_.ReadFontDef(name, value);
    else
        reg_.WriteFont(name, value);
}

void TCustomOptions::TExchange::Real(const char* name, double& value) {
    if (reading_)
        value = reg_.ReadRealDef(name, value);
    else
        reg_.WriteReal(name, value);
}

}  // namespace penwick
