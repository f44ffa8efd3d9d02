#pragma once
// The colour schemes ("Color\<scheme>\"): per highlighter its file filter and the colours and
// styles of its attributes, one subkey per attribute.
//
// A position is an index into the highlighter list. The composite schemes store nothing of their
// own: their colours and filter are those of their first inner scheme, under that scheme's name.
#include <string>

#include "config/uCustomOptions.h"
#include "config/uHighlighterList.h"

namespace penwick {

class TColorOptions : public TCustomOptions {
public:
    TColorOptions();

    // The list the group works on; without one every operation finds no scheme.
    void SetHighlighterList(IHighlighterList* list) { list_ = list; }
    IHighlighterList* HighlighterList() const { return list_; }

    // SaveScheme / LoadScheme for every position in order.
    void Save() override;
    void Load() override;

    // The scheme whose colours are stored for the position: the first inner scheme of the
    // composites "PHP File", "ASP File" and "HTML Document", else the scheme itself; none (null)
    // for a position outside the list.
    IHighlighterScheme* ResolveScheme(int index) const;
    // Writes the attributes of the resolved scheme, then its current filter as `DefaultFilter`.
    void SaveScheme(int index);
    // Reads the attributes of the resolved scheme (only values present are applied); for a
    // composite, then also those of its other inner schemes, each found by name.
    void LoadScheme(int index);
    // The first position whose resolved scheme is named exactly `name`; -1 when none.
    int IndexOfScheme(const std::string& name) const;
    // Every position whose resolved scheme has a key takes the stored `DefaultFilter`.
    void LoadDefaultFilters();
    // The masks of the position's filter: the part after the first "|"; empty without one.
    std::string FilterMasks(int index) const;
    // Rewrites the filter as "<description> (<masks>)|<masks>", the description being the text
    // before the first "(" without trailing blanks, so repeating it changes nothing.
    void SetFilterMasks(int index, const std::string& masks);
    // "HKEY_CURRENT_USER\Software\...\Color\<name>\" for export; empty when the position resolves
    // to no scheme.
    std::string SchemeKeyPath(int index) const;

private:
    std::string schemeKey(const IHighlighterScheme& scheme) const;
    void loadResolved(int index);

    IHighlighterList* list_ = nullptr;
};

}  // namespace penwick
