/*
 * Copies highlighter colours and file filters between the highlighter list and the store, one key
 * per scheme named after it and one subkey per attribute. Every operation goes through
 * ResolveScheme. For three named composites it substitutes their first inner scheme, so those
 * composites share storage with it. Without a list, every call finds nothing.
 */
#include "config/uColorOptions.h"

namespace penwick {

namespace {

// True only for a composite with at least one inner scheme and one of the three listed names.
bool storesFirstInnerScheme(const IHighlighterScheme& scheme) {
    if (!scheme.IsComposite() || scheme.SubSchemeCount() < 1) return false;
    const std::string name = scheme.Name();
    return name == "PHP File" || name == "ASP File" || name == "HTML Document";
}

}  // namespace

TColorOptions::TColorOptions() : TCustomOptions("Color\\") {}

std::string TColorOptions::schemeKey(const IHighlighterScheme& scheme) const {
    return KeyPath() + scheme.Name() + "\\";
}

IHighlighterScheme* TColorOptions::ResolveScheme(int index) const {
    if (!list_ || index < 0 || index >= list_->Count()) return nullptr;
    IHighlighterScheme* scheme = list_->Scheme(index);
    if (scheme && storesFirstInnerScheme(*scheme)) return scheme->SubScheme(0);
    return scheme;
}

int TColorOptions::IndexOfScheme(const std::string& name) const {
    if (!list_) return -1;
    for (int i = 0, n = list_->Count(); i < n; ++i) {
        // Compares resolved names, so a listed composite is found under the name of its first
        // inner scheme, not its own.
        const IHighlighterScheme* scheme = ResolveScheme(i);
        if (scheme && scheme->Name() == name) return i;
    }
    return -1;
}

void TColorOptions::SaveScheme(int index) {
    IHighlighterScheme* scheme = ResolveScheme(index);
    if (!scheme) return;
    TRegistryEx& reg = Registry();
    const std::string key = schemeKey(*scheme);
    for (int i = 0, n = scheme->AttributeCount(); i < n; ++i) {
        const IHighlighterAttribute* attr = scheme->Attribute(i);
        // Creates the attribute subkey when missing; an attribute whose key cannot be opened is
        // skipped and the rest are still written.
        if (!attr || !reg.OpenKey(key + attr->Name(), true)) continue;
        reg.WriteColor("Background", attr->Background());
        reg.WriteColor("Foreground", attr->Foreground());
        reg.WriteIntegerValue("Style", attr->StyleBits());
        reg.CloseKey();
    }
    // The filter goes in the scheme key itself, beside the attribute subkeys.
    if (reg.OpenKey(key, true)) {
        reg.WriteText("DefaultFilter", scheme->Filter());
        reg.CloseKey();
    }
}

void TColorOptions::loadResolved(int index) {
    IHighlighterScheme* scheme = ResolveScheme(index);
    if (!scheme) return;
    TRegistryEx& reg = Registry();
    const std::string key = schemeKey(*scheme);
    for (int i = 0, n = scheme->AttributeCount(); i < n; ++i) {
        IHighlighterAttribute* attr = scheme->Attribute(i);
        if (!attr || !reg.OpenKey(key + attr->Name(), false)) continue;
        // Each value is applied only when stored as an integer, so a missing or text value keeps
        // the attribute's current one.
        if (reg.GetDataType("Background") == TRegDataType::rdInteger)
            attr->SetBackground(reg.ReadColorDef("Background", attr->Background()));
        if (reg.GetDataType("Foreground") == TRegDataType::rdInteger)
            attr->SetForeground(reg.ReadColorDef("Foreground", attr->Foreground()));
        if (reg.GetDataType("Style") == TRegDataType::rdInteger)
            attr->SetStyleBits(reg.ReadIntegerDef("Style", attr->StyleBits()) & 0x0F);
        reg.CloseKey();
    }
}

void TColorOptions::LoadScheme(int index) {
    loadResolved(index);
    // The unresolved scheme, because the composite, not its first inner scheme, lists the other
    // inner schemes.
    IHighlighterScheme* scheme = list_ && index >= 0 && index < list_->Count() ? list_->Scheme(index) : nullptr;
    if (!scheme || !scheme->IsComposite()) return;
    // Starts at 1 because inner scheme 0 is what loadResolved just read for the named composites;
    // an inner scheme is loaded only when it also resolves at a list position of its own.
    for (int i = 1, n = scheme->SubSchemeCount(); i < n; ++i) {
        const IHighlighterScheme* inner = scheme->SubScheme(i);
        if (!inner) continue;
        const int position = IndexOfScheme(inner->Name());
        if (position >= 0) loadResolved(position);
    }
}

void TColorOptions::LoadDefaultFilters() {
    if (!list_) return;
    TRegistryEx& reg = Registry();
    for (int i = 0, n = list_->Count(); i < n; ++i) {
        IHighlighterScheme* scheme = ResolveScheme(i);
        if (!scheme || !reg.OpenKey(schemeKey(*scheme), false)) continue;
        // The current filter is the default, so a key without DefaultFilter leaves it unchanged; a
        // scheme without a key is skipped.
        scheme->SetFilter(reg.ReadTextDef("DefaultFilter", scheme->Filter()));
        reg.CloseKey();
    }
}

std::string TColorOptions::FilterMasks(int index) const {
    const IHighlighterScheme* scheme = ResolveScheme(index);
    if (!scheme) return {};
    const std::string filter = scheme->Filter();
    const std::size_t bar = filter.find('|');
    // "Text files (*.txt)|*.txt" gives "*.txt".
    return bar == std::string::npos ? std::string() : filter.substr(bar + 1);
}

void TColorOptions::SetFilterMasks(int index, const std::string& masks) {
    IHighlighterScheme* scheme = ResolveScheme(index);
    if (!scheme) return;
    std::string description = scheme->Filter();
    description = description.substr(0, description.find('('));
    while (!description.empty() && (description.back() == ' ' || description.back() == '\t')) description.pop_back();
    // With "Text files (*.txt)|*.txt" and "*.log", the description is "Text files" and the result
    // "Text files (*.log)|*.log".
    scheme->SetFilter(description + " (" + masks + ")|" + masks);
}

std::string TColorOptions::SchemeKeyPath(int index) const {
    const IHighlighterScheme* scheme = ResolveScheme(index);
    return scheme ? std::string(kRootName) + schemeKey(*scheme) : std::string();
}

void TColorOptions::Save() {
    if (!list_) return;
    for (int i = 0, n = list_->Count(); i < n; ++i) SaveScheme(i);
}

void TColorOptions::Load() {
    if (!list_) return;
    for (int i = 0, n = list_->Count(); i < n; ++i) LoadScheme(i);
}

}  // namespace penwick
