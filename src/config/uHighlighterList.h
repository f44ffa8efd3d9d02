#pragma once
// What the colour-scheme storage needs of the highlighter list: positions in list order, each a
// scheme with a name, a file filter and colour attributes; a composite scheme (a document mixing
// languages) also lists its inner schemes. The highlighter registry implements these over its
// highlighters; the colour option group reads and writes them.
#include <string>

#include "base/uFontRec.h"

namespace penwick {

// File filters have the form "Description (masks)|masks".
// The masks: the part after the first "|"; empty when there is none.
inline std::string FilterMasksOf(const std::string& filter) {
    const std::size_t bar = filter.find('|');
    return bar == std::string::npos ? std::string() : filter.substr(bar + 1);
}
// The filter with new masks and its description kept: the text before the first "(" (or before
// the "|" of a filter written without one), trailing blanks removed so that repeating the change
// never gathers blanks.
inline std::string FilterWithMasks(const std::string& filter, const std::string& masks) {
    std::size_t end = filter.find('(');
    if (end == std::string::npos) end = filter.find('|');
    std::string description = filter.substr(0, end);
    while (!description.empty() && (description.back() == ' ' || description.back() == '\t')) description.pop_back();
    return description + " (" + masks + ")|" + masks;
}

// Style bits of an attribute as stored.
enum : int { fsBoldBit = 1, fsItalicBit = 2, fsUnderlineBit = 4, fsStrikeOutBit = 8 };

class IHighlighterAttribute {
public:
    virtual ~IHighlighterAttribute() = default;
    virtual std::string Name() const = 0;
    // clNone means "the editor's own colour".
    virtual TColor Background() const = 0;
    virtual void SetBackground(TColor color) = 0;
    virtual TColor Foreground() const = 0;
    virtual void SetForeground(TColor color) = 0;
    // fsBoldBit | fsItalicBit | fsUnderlineBit | fsStrikeOutBit.
    virtual int StyleBits() const = 0;
    virtual void SetStyleBits(int bits) = 0;
};

class IHighlighterScheme {
public:
    virtual ~IHighlighterScheme() = default;
    virtual std::string Name() const = 0;
    virtual bool IsComposite() const = 0;
    // Inner schemes of a composite, in order; none for a plain scheme.
    virtual int SubSchemeCount() const = 0;
    virtual IHighlighterScheme* SubScheme(int index) = 0;
    // "Description (masks)|masks".
    virtual std::string Filter() const = 0;
    virtual void SetFilter(const std::string& filter) = 0;
    virtual int AttributeCount() const = 0;
    virtual IHighlighterAttribute* Attribute(int index) = 0;
};

class IHighlighterList {
public:
    virtual ~IHighlighterList() = default;
    virtual int Count() const = 0;
    virtual IHighlighterScheme* Scheme(int index) = 0;
};

}  // namespace penwick
