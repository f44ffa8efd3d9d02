#include "mainwindow/dlgMain.h"

#include <QLabel>

#include "app/uVersion.h"
#include "config/uApplicationOptions.h"
#include "config/uLanguage.h"
#include "config/uRegistryEx.h"

namespace penwick {

TMainDialog::TMainDialog(QWidget* parent) : QMainWindow(parent) {
    setObjectName("TMainDialog");
    setWindowTitle(QString::fromStdString(Version().ProductTitle));
    resize(900, 640);
}

void TMainDialog::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstShowDone_) return;
    firstShowDone_ = true;
    // The language is chosen once the window is up, so a dialog opened from it finds its texts.
    // `Lang` is stored at once and kept in the general group too, so saving the group later
    // writes the same path.
    TGeneralOptions& general = ApplicationOptions().General();
    TRegistryEx registry;
    general.SetLang(ChooseStartupLanguage(registry, general.DataFolder(), general.AnsiCodePage()));
}

}  // namespace penwick
