#pragma once
// The spell-check options ("Spell\") and the list of dictionaries loaded into the checker.
//
// The group does not read dictionaries itself: whoever owns the spell checker installs a loader,
// and the group decides which files to hand it (each path once, existing files only) and keeps the
// list that is stored in `Dictionary`.
#include <functional>
#include <string>
#include <vector>

#include "config/uCustomOptions.h"

namespace penwick {

class TSpellOptions : public TCustomOptions {
public:
    // Loads the dictionary file at `path` under `name` (its file name); false when it failed.
    using TDictionaryLoader = std::function<bool(const std::string& name, const std::string& path)>;

    TSpellOptions();

    void Save() override;
    // Reads the values; then, unless `NotUse` is set, loads every listed dictionary that exists,
    // in list order.
    void Load() override;

    void SetDictionaryLoader(TDictionaryLoader loader) { loader_ = std::move(loader); }

    // Loads one dictionary and lists it. A listed path: nothing happens (true). A file that does
    // not exist, a missing loader or a failed load: false, and the path is not listed.
    bool LoadDictionary(const std::string& path);
    // "penwick.dic" of the data folder, the same way; nothing when `NotUse` is set.
    bool LoadMainDictionary(const std::string& dataFolder);
    // Exact comparison with the listed paths.
    bool IsDictionaryLoaded(const std::string& path) const;
    // Takes the path off the list; the checker keeps its words until the program ends.
    void ForgetDictionary(const std::string& path);
    const std::vector<std::string>& Dictionaries() const { return dictionaries_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // Spell checking unavailable: nothing is loaded at start-up and the command is disabled.
    bool NotUse() const { return notUse_; }
    void SetNotUse(bool on) { notUse_ = on; }
    // The underline colour.
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    // Which of the checker's two underline styles (0 or 1) marks a misspelt word.
    int Style() const { return style_; }
    void SetStyle(int style) { style_ = style; }

protected:
    void Exchange(TExchange& io) override;

private:
    std::string dictionaryText() const;

    bool enabled_ = false;
    bool notUse_ = false;
    TColor color_ = clRed;
    int style_ = 1;
    std::vector<std::string> dictionaries_;
    // Listed in the store but not loaded in this run because spell checking is switched off (or
    // no loader is installed yet): kept so the next save does not drop the user's list.
    std::vector<std::string> dormant_;
    TDictionaryLoader loader_;
};

}  // namespace penwick
