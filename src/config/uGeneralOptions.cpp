/*
 * Keeps the general options, which are stored directly in the main key (empty prefix). Exchange
 * reads and writes them, and while reading it normalises the data-folder setting through
 * SetLocation. DataFolder picks the configured or default folder and fills it with shipped files
 * the first time this process hands it out. The ANSI code page falls back to the locale's when set
 * to 0, and InstallAnsiCodePageSetting lets charset handling read that setting from the registry
 * on every ask.
 */
#include "config/uGeneralOptions.h"

#include <mutex>
#include <set>

#include "base/uPaths.h"
#include "base/uCodepages.h"
#include "config/uRegistryEx.h"

namespace penwick {

TGeneralOptions::TGeneralOptions() : TCustomOptions("") {}

void TGeneralOptions::Exchange(TExchange& io) {
    io.Text("location", location_);
    // This runs only when reading and must follow the line above so it normalises the value just
    // read. Writing stores location_ as it is.
    if (io.Reading()) SetLocation(location_);
    io.Text("Lang", lang_);
    io.Text("SchemeShortCuts", schemeShortCuts_);
    io.Text("Theme", theme_);
    io.Bool("ESC", esc_);
    io.Bool("Glue", glue_);
    io.Bool("AutoBak", autoBak_);
    io.Bool("AutoCharset", autoCharset_);
    io.Bool("OpenLastFile", openLastFile_);
    io.Bool("SavePos", savePos_);
    io.Bool("OnlyOne", onlyOne_);
    io.Bool("ToTray", toTray_);
    io.Bool("TabCloseButton", tabCloseButton_);
    io.Bool("UseDefaultFolder", useDefaultFolder_);
    io.Text("DefaultFolder", defaultFolder_);
    io.Text("notUsedHL", notUsedHL_);
    io.Integer("AnsiCodePage", ansiCodePage_, 0, 65535);
}

void TGeneralOptions::Save() { SaveValues(); }
void TGeneralOptions::Load() { LoadValues(); }

void TGeneralOptions::SetLocation(const std::string& folder) {
    // "/" alone is what an empty setting turns into once the separator is added: the default.
    const std::string withSeparator = WithTrailingSeparator(folder);
    // For example, "" becomes "/" and then empty (the default), while "D:/notes" becomes
    // "D:/notes/".
    location_ = withSeparator == "/" ? std::string() : withSeparator;
}

std::string TGeneralOptions::DataFolder() const {
    const std::string folder = location_.empty() ? DefaultDataFolder() : location_;
    // Seeding walks the shipped tree, so it is done once per folder and process, not per call.
    static std::mutex lock;
    static std::set<std::string> seeded;
    std::lock_guard guard(lock);
    // insert reports true only for a folder not seen before, and the set is never emptied.
    if (seeded.insert(folder).second) SeedDataFolder(folder);
    return folder;
}

int TGeneralOptions::AnsiCodePage() const { return ansiCodePage_ != 0 ? ansiCodePage_ : LocaleAnsiCodePage(); }

void InstallAnsiCodePageSetting() {
    SetAnsiCodePageSource([] {
        TRegistryEx reg;
        // A new registry object opens the main key on each call, so a changed setting is seen at
        // once. An unopenable key gives 0, meaning the locale's default.
        return reg.OpenKeyReadOnly(kMainKey) ? reg.ReadIntegerDef("AnsiCodePage", 0) : 0;
    });
}

}  // namespace penwick
