#pragma once
// The console options ("Console\"): the output area's look and whether a run shows the panel.
#include "config/uConsoleBox.h"
#include "config/uCustomOptions.h"

namespace penwick {

class TConsoleOptions : public TCustomOptions {
public:
    TConsoleOptions();

    void Save() override;
    void Load() override;
    void ApplyTo(IConsoleBox& box) const;
    void ReadFrom(const IConsoleBox& box);

    // Starting a command shows the console panel when it is hidden.
    bool AutoShow() const { return autoShow_; }
    void SetAutoShow(bool on) { autoShow_ = on; }
    const TFontRec& Font() const { return font_; }
    void SetFont(const TFontRec& font) { font_ = font; }
    TColor Background() const { return background_; }
    void SetBackground(TColor color) { background_ = color; }

protected:
    void Exchange(TExchange& io) override;

private:
    bool autoShow_ = false;
    TFontRec font_{"MS Sans Serif", 8, {.Bold = true}, clSilver, 1};
    TColor background_ = clBlack;
};

}  // namespace penwick
