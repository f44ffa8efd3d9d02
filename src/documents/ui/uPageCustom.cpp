/*
 * Activating a page makes its view the area's active child window when it has an area, then shows
 * and raises it.
 */
#include "documents/ui/uPageCustom.h"

#include <QMdiArea>

#include "documents/ui/frmCustom.h"

namespace penwick {

TPageCustom::~TPageCustom() = default;

void TPageCustom::Activate() {
    if (!view_) return;
    if (QMdiArea* area = view_->mdiArea()) area->setActiveSubWindow(view_);
    view_->show();
    view_->raise();
}

}  // namespace penwick
