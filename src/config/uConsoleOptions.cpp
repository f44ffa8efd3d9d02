/*
 * Keeps the console panel's settings, reads and writes them under its key, and copies font and
 * background to and from the output area; AutoShow is stored but not copied.
 */
#include "config/uConsoleOptions.h"

namespace penwick {

TConsoleOptions::TConsoleOptions() : TCustomOptions("Console\\") {}

void TConsoleOptions::Exchange(TExchange& io) {
    io.Bool("AutoShow", autoShow_);
    io.Font("Font", font_);
    io.Color("Background", background_);
}

void TConsoleOptions::Save() { SaveValues(); }
void TConsoleOptions::Load() { LoadValues(); }

void TConsoleOptions::ApplyTo(IConsoleBox& box) const {
    box.SetFont(font_);
    box.SetColor(background_);
}

void TConsoleOptions::ReadFrom(const IConsoleBox& box) {
    font_ = box.Font();
    background_ = box.Color();
}

}  // namespace penwick
