#pragma once
// What the colour-scheme storage needs of the highlighter list: positions in list order, each a
// scheme with a name, a file filter and colour attributes; a composite scheme (a document mixing
// languages) also lists its inner schemes. The highlighter registry implements these over its
// highlighters; the colour option group reads and writes them.
#include <string>

#include "config/uFontRec.h"

namespace penwick {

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
