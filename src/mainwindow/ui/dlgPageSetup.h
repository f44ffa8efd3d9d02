#pragma once
// Page Setup: the print settings page in a dialog of its own. OK refuses margins that leave no
// room to print (negative ones, or less than 1 cm of width or height on the chosen paper) with a
// message and stays open; otherwise it stores the page into the print options and saves them.
#include "mainwindow/ui/dlgOkCancel.h"

namespace penwick {

class TFramePrintSettings;
class TPrintOptions;

class TDialogPageSetup : public TDialogOkCancel {
    Q_OBJECT
public:
    explicit TDialogPageSetup(TPrintOptions& options, QWidget* parent = nullptr);
    TFramePrintSettings* Frame() const { return frame_; }
    void ApplyTexts() override;

public slots:
    void accept() override;

private:
    TPrintOptions& options_;
    TFramePrintSettings* frame_;
};

}  // namespace penwick
