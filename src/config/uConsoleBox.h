#pragma once
// What the console option group copies to the console panel's output area and back.
#include "base/uFontRec.h"

namespace penwick {

class IConsoleBox {
public:
    virtual ~IConsoleBox() = default;
    virtual TFontRec Font() const = 0;
    virtual void SetFont(const TFontRec& font) = 0;
    virtual TColor Color() const = 0;  // the background
    virtual void SetColor(TColor color) = 0;
};

}  // namespace penwick
