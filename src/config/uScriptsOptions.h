#pragma once
// The script slots ("Scripts\"): twelve command slots, each holding a script file name or nothing.
#include <array>
#include <string>

#include "config/uCustomOptions.h"

namespace penwick {

class TScriptsOptions : public TCustomOptions {
public:
    static constexpr int kSlotCount = 12;

    TScriptsOptions();

    // Writes the slots as the text values "0" to "11".
    void Save() override;
    // A missing slot value keeps the slot's current text.
    void Load() override;

    // Empty for a slot outside 0..11.
    std::string Script(int slot) const;
    // Ignored for a slot outside 0..11.
    void SetScript(int slot, const std::string& fileName);
    // The first slot holding `fileName`, compared without regard to case; -1 when none does.
    int IndexOfScript(const std::string& fileName) const;

protected:
    void Exchange(TExchange& io) override;

private:
    std::array<std::string, kSlotCount> slots_;
};

}  // namespace penwick
