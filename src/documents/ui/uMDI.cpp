/*
 * Finds the control that should take the keyboard focus by asking the page collector for the
 * active page: a text page gives its editor, a byte page its editor, anything else null.
 */
#include "documents/ui/uMDI.h"

#include <Qsci/qsciscintilla.h>

#include "documents/ui/frmHex.h"
#include "documents/ui/uHexEditor.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageHex.h"
#include "documents/ui/uPageSource.h"

namespace penwick {

// A function-local static, so the one manager is made on first use.
TMDI& TMDI::Instance() {
    static TMDI manager;
    return manager;
}

QWidget* TMDI::ActiveControl() const {
    auto& c = TPageCollector::Instance();
    if (TPageSource* text = c.ActiveTextPage()) return text->Editor();
    if (TPageHex* hex = c.ActiveHexPage()) return hex->Editor();
    return nullptr;
}

}  // namespace penwick
