#pragma once
#include "mainwindow/ui/dlgSimple.h"

namespace penwick {

// The dialog frame with a single Close button (default button; Escape from anywhere in the dialog
// clicks it); closing always gives result 2.
class TDialogClose : public TDialogSimple {
    Q_OBJECT
public:
    explicit TDialogClose(QWidget* parent = nullptr);

    // Sets the Close button's caption (language text 220); derived dialogs call it first.
    void ApplyTexts() override;

protected:
    QPushButton* EscapeButton() const override { return btnClose; }

    QPushButton* btnClose;
};

}  // namespace penwick
