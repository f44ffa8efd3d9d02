#pragma once
// The options root: every option group of the program, reached through ApplicationOptions().
#include <array>
#include <memory>
#include <string>

#include "config/uAutoCorrectorOptions.h"
#include "config/uColorOptions.h"
#include "config/uConsoleOptions.h"
#include "config/uEditorOptions.h"
#include "config/uGeneralOptions.h"
#include "config/uGutterOptions.h"
#include "config/uHexEditorOptions.h"
#include "config/uPrintOptions.h"
#include "config/uScriptsOptions.h"
#include "config/uSearchOptions.h"
#include "config/uSpellOptions.h"
#include "config/uTemplateOptions.h"

namespace penwick {

class TApplicationOptions {
public:
    TApplicationOptions();
    ~TApplicationOptions();
    TApplicationOptions(const TApplicationOptions&) = delete;
    TApplicationOptions& operator=(const TApplicationOptions&) = delete;

    TGeneralOptions& General() { return *general_; }
    TEditorOptions& Editor() { return *editor_; }
    THexEditorOptions& HexEditor() { return *hexEditor_; }
    TGutterOptions& Gutter() { return *gutter_; }
    TColorOptions& Colors() { return *colors_; }
    TTemplateOptions& Templates() { return *templates_; }
    TConsoleOptions& Console() { return *console_; }
    TSpellOptions& Spell() { return *spell_; }
    TScriptsOptions& Scripts() { return *scripts_; }
    TPrintOptions& Print() { return *print_; }
    TAutoCorrectorOptions& AutoCorrect() { return *autoCorrect_; }
    TSearchOptions& Search() { return *search_; }

    // The data folder, with a trailing "/" (see TGeneralOptions::DataFolder).
    std::string DataFolder() const { return general_->DataFolder(); }

    // Every group, in field order; the colour group only when it has a highlighter list.
    void LoadAll();
    void SaveAll();

private:
    std::array<TCustomOptions*, 12> groups() const;

    // Field order; the constructor creates them in this order too, except print before scripts.
    std::unique_ptr<TGeneralOptions> general_;
    std::unique_ptr<TEditorOptions> editor_;
    std::unique_ptr<THexEditorOptions> hexEditor_;
    std::unique_ptr<TGutterOptions> gutter_;
    std::unique_ptr<TColorOptions> colors_;
    std::unique_ptr<TTemplateOptions> templates_;
    std::unique_ptr<TConsoleOptions> console_;
    std::unique_ptr<TSpellOptions> spell_;
    std::unique_ptr<TScriptsOptions> scripts_;
    std::unique_ptr<TPrintOptions> print_;
    std::unique_ptr<TAutoCorrectorOptions> autoCorrect_;
    std::unique_ptr<TSearchOptions> search_;
};

// The process-wide options root, created on first use.
TApplicationOptions& ApplicationOptions();

}  // namespace penwick
