#pragma once
#include "mainwindow/ui/dlgSimple.h"

namespace penwick {

// The dialog frame with OK (default button, result 1) and Cancel (result 2, also Escape from
// anywhere in the dialog). A dialog that checks its fields before closing overrides accept().
class TDialogOkCancel : public TDialogSimple {
    Q_OBJECT
public:
    explicit TDialogOkCancel(QWidget* parent = nullptr);

protected:
    QPushButton* EscapeButton() const override { return btnCancel; }

    QPushButton* btnOK;
    QPushButton* btnCancel;
};

}  // namespace penwick
