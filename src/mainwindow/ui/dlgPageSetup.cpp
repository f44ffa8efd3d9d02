/*
 * Hosts the print settings frame inside an OK/Cancel dialog. The frame is loaded from the options
 * when the dialog is built. OK checks the margins, stores the frame back into the options and
 * saves them before closing.
 */
#include "mainwindow/ui/dlgPageSetup.h"

#include <QVBoxLayout>

#include "config/uPrintOptions.h"
#include "printing/ui/frPrintSettings.h"
#include "widgets/uAppMessageBox.h"

namespace penwick {

TDialogPageSetup::TDialogPageSetup(TPrintOptions& options, QWidget* parent) : TDialogOkCancel(parent), options_(options) {
    setObjectName("TDialogPageSetup");
    frame_ = new TFramePrintSettings(pMain);
    auto* layout = new QVBoxLayout(pMain);
    layout->setContentsMargins(8, 8, 8, 12);
    layout->addWidget(frame_);
    frame_->Load(options_);
    SetClientSize(560, 480);
    SetHeaderTexts(26, 290, TTitleSource::Command);
    ApplyTexts();
}

void TDialogPageSetup::ApplyTexts() {
    TDialogOkCancel::ApplyTexts();
    frame_->ApplyTexts();
}

void TDialogPageSetup::accept() {
    // A non-empty reason means the margins leave no room to print; returning without the base
    // accept() keeps the dialog open and the options unchanged.
    if (const QString why = frame_->CheckMargins(options_); !why.isEmpty()) {
        AppMessageBox(why, TMsgButtons::OK, TMsgIcon::Warning);
        return;
    }
    frame_->Store(options_);
    options_.Save();
    TDialogOkCancel::accept();
}

}  // namespace penwick
