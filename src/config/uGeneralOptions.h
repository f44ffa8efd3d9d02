#pragma once
// The general options: the values stored in the main key itself, among them the data folder.
#include <string>

#include "config/uCustomOptions.h"

namespace penwick {

class TGeneralOptions : public TCustomOptions {
public:
    TGeneralOptions();

    void Save() override;
    void Load() override;

    // The folder holding every file of the program besides documents, with a trailing "/": the
    // `location` setting, or the user's default data folder when that is empty (or just "/").
    // The first time a folder is handed out in this process it gets the shipped files it lacks.
    std::string DataFolder() const;

    // `location` as set: empty means the default data folder; otherwise it carries a trailing "/".
    const std::string& Location() const { return location_; }
    void SetLocation(const std::string& folder);

    // The code page of ANSI text: the `AnsiCodePage` setting, or when that is 0 the one the
    // user's locale implies (1251 under a Cyrillic locale, 1252 otherwise).
    int AnsiCodePage() const;
    // The setting itself; 0 means "by locale".
    int AnsiCodePageSetting() const { return ansiCodePage_; }
    void SetAnsiCodePage(int codePage) { ansiCodePage_ = codePage; }

    const std::string& Lang() const { return lang_; }
    void SetLang(const std::string& path) { lang_ = path; }
    const std::string& SchemeShortCuts() const { return schemeShortCuts_; }
    void SetSchemeShortCuts(const std::string& name) { schemeShortCuts_ = name; }
    const std::string& Theme() const { return theme_; }
    void SetTheme(const std::string& name) { theme_ = name; }
    bool ESC() const { return esc_; }
    void SetESC(bool on) { esc_ = on; }
    bool Glue() const { return glue_; }
    void SetGlue(bool on) { glue_ = on; }
    bool AutoBak() const { return autoBak_; }
    void SetAutoBak(bool on) { autoBak_ = on; }
    bool AutoCharset() const { return autoCharset_; }
    void SetAutoCharset(bool on) { autoCharset_ = on; }
    bool OpenLastFile() const { return openLastFile_; }
    void SetOpenLastFile(bool on) { openLastFile_ = on; }
    bool SavePos() const { return savePos_; }
    void SetSavePos(bool on) { savePos_ = on; }
    bool OnlyOne() const { return onlyOne_; }
    void SetOnlyOne(bool on) { onlyOne_ = on; }
    bool ToTray() const { return toTray_; }
    void SetToTray(bool on) { toTray_ = on; }
    bool TabCloseButton() const { return tabCloseButton_; }
    void SetTabCloseButton(bool on) { tabCloseButton_ = on; }
    bool UseDefaultFolder() const { return useDefaultFolder_; }
    void SetUseDefaultFolder(bool on) { useDefaultFolder_ = on; }
    const std::string& DefaultFolder() const { return defaultFolder_; }
    void SetDefaultFolder(const std::string& folder) { defaultFolder_ = folder; }
    // Switched-off highlighter positions, each followed by "-" ("3-7-").
    const std::string& NotUsedHL() const { return notUsedHL_; }
    void SetNotUsedHL(const std::string& positions) { notUsedHL_ = positions; }

protected:
    void Exchange(TExchange& io) override;

private:
    std::string location_;
    std::string lang_;
    std::string schemeShortCuts_;
    std::string theme_;
    bool esc_ = true;
    bool glue_ = false;
    bool autoBak_ = false;
    bool autoCharset_ = true;
    bool openLastFile_ = false;
    bool savePos_ = true;
    bool onlyOne_ = true;
    bool toTray_ = false;
    bool tabCloseButton_ = true;
    bool useDefaultFolder_ = false;
    std::string defaultFolder_;
    std::string notUsedHL_;
    int ansiCodePage_ = 0;
};

// Makes charset 0 follow the `AnsiCodePage` setting of the main key, read anew at each ask so a
// change in the options applies at once; 0 or no setting leaves the locale's default.
void InstallAnsiCodePageSetting();

}  // namespace penwick
