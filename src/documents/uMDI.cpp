/*
 * Keeps one shared instance, whose ActiveControl returns the active text page's editor, else the
 * active hex page's grid, else null.
 */
#include "documents/uMDI.h"

#include <Qsci/qsciscintilla.h>

#include "documents/frmHex.h"
#include "documents/uPageCollector.h"
#include "documents/uPageHex.h"
#include "documents/uPageSource.h"

namespace penwick {

TMDI& TMDI::Instance() {
    static TMDI manager;
    return manager;
}

QWidget* TMDI::ActiveControl() const {
    auto& c = TPageCollector::Instance();
    if (TPageSource* text = c.ActiveTextPage()) return text->Editor();
    if (TPageHex* hex = c.ActiveHexPage()) return hex->Grid();
    return nullptr;
}

}  // namespace penwick
