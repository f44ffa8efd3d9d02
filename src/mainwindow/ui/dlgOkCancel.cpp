/*
 * Adds OK and Cancel to the simple dialog's footer. OK is the default and closes through accept(),
 * Cancel through reject(), so a subclass's override of either takes effect.
 */
#include "mainwindow/ui/dlgOkCancel.h"

#include <QPushButton>

namespace penwick {

TDialogOkCancel::TDialogOkCancel(QWidget* parent) : TDialogSimple(parent) {
    setObjectName("TDialogOkCancel");
    SetHeaderIcon(QIcon(":/dialogs/okcancel.svg"));

    btnOK = AddFooterButton("&OK", "btnOK");
    btnOK->setDefault(true);
    btnCancel = AddFooterButton("&Cancel", "btnCancel");

    connect(btnOK, &QPushButton::clicked, this, &TDialogOkCancel::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TDialogOkCancel::reject);
}

}  // namespace penwick
