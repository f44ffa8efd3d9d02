#include "mainwindow/dlgMain.h"

#include <QLabel>

#include "app/uPaths.h"
#include "app/uVersion.h"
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
    TRegistryEx registry;
    ChooseStartupLanguage(registry, DefaultDataFolder());
}

}  // namespace penwick
