/*
 * Owns one instance of every option group, hands each out by reference and loads or saves them all
 * in one pass; ApplicationOptions() keeps the single process-wide root.
 */
#include "config/uApplicationOptions.h"

namespace penwick {

TApplicationOptions::TApplicationOptions() {
    general_ = std::make_unique<TGeneralOptions>();
    editor_ = std::make_unique<TEditorOptions>();
    hexEditor_ = std::make_unique<THexEditorOptions>();
    gutter_ = std::make_unique<TGutterOptions>();
    colors_ = std::make_unique<TColorOptions>();
    templates_ = std::make_unique<TTemplateOptions>();
    console_ = std::make_unique<TConsoleOptions>();
    spell_ = std::make_unique<TSpellOptions>();
    print_ = std::make_unique<TPrintOptions>();
    scripts_ = std::make_unique<TScriptsOptions>();
    autoCorrect_ = std::make_unique<TAutoCorrectorOptions>();
    search_ = std::make_unique<TSearchOptions>();
}

TApplicationOptions::~TApplicationOptions() = default;

// The order of LoadAll and SaveAll is field order, with scripts before print, unlike the creation
// order in the constructor.
std::array<TCustomOptions*, 12> TApplicationOptions::groups() const {
    return {general_.get(), editor_.get(), hexEditor_.get(), gutter_.get(), colors_.get(), templates_.get(),
            console_.get(), spell_.get(), scripts_.get(), print_.get(), autoCorrect_.get(), search_.get()};
}

void TApplicationOptions::LoadAll() {
    for (TCustomOptions* g : groups()) g->Load();
}

void TApplicationOptions::SaveAll() {
    for (TCustomOptions* g : groups()) g->Save();
}

TApplicationOptions& ApplicationOptions() {
    // A function-local static built on first use; its groups are destroyed in reverse field order.
    static TApplicationOptions root;
    return root;
}

}  // namespace penwick
