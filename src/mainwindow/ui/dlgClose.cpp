/*
 * A dialog frame whose only footer button ends it with mrCancel, with a caption taken from the
 * language table when one is loaded.
 */
#include "mainwindow/ui/dlgClose.h"

#include <QPushButton>

#include "config/ui/uLanguageUi.h"

namespace penwick {

namespace {
constexpr int kCloseText = 220;  // "Close"
}

TDialogClose::TDialogClose(QWidget* parent) : TDialogSimple(parent) {
    setObjectName("TDialogClose");
    SetHeaderIcon(QIcon(":/dialogs/close.svg"));

    btnClose = AddFooterButton("&Close", "btnClose");
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // Called by its qualified name in the constructor, since derived overrides are not yet in
    // effect there.
    TDialogClose::ApplyTexts();
}

void TDialogClose::ApplyTexts() {
    TDialogSimple::ApplyTexts();
    // With no language loaded, the "&Close" caption stays.
    if (TLanguage::IsEmpty()) return;
    btnClose->setText(TLanguage::Text(kCloseText));
}

}  // namespace penwick
