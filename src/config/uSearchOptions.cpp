/*
 * Pairs each search option with the value name it is stored under in "Search\"; Save and Load pass
 * straight to SaveValues and LoadValues of TCustomOptions.
 */
#include "config/uSearchOptions.h"

namespace penwick {

TSearchOptions::TSearchOptions() : TCustomOptions("Search\\") {}

// Each string is the stored name of the field beside it, so changing one stops that field from
// meeting a value saved under the old name.
void TSearchOptions::Exchange(TExchange& io) {
    io.Bool("Backwards", backwards_);
    io.Bool("CaseSensitive", caseSensitive_);
    io.Bool("WholeWords", wholeWords_);
    io.Bool("FromCaret", fromCaret_);
    io.Bool("SelectionOnly", selectionOnly_);
    io.Bool("TextAtCaret", textAtCaret_);
    io.Bool("Regular", regular_);
    io.Text("Text", text_);
    io.Text("TextHistory", textHistory_);
    io.Text("ReplaceText", replaceText_);
    io.Text("ReplaceTextHistory", replaceTextHistory_);
    io.Bool("InFolders", inFolders_);
    io.Bool("SkipBin", skipBin_);
    io.Bool("Recurse", recurse_);
    io.Bool("OpenedFiles", openedFiles_);
    io.Bool("SkipbakFiles", skipbakFiles_);
}

void TSearchOptions::Save() { SaveValues(); }
void TSearchOptions::Load() { LoadValues(); }

}  // namespace penwick
