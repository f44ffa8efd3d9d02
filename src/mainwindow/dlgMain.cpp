#include "mainwindow/dlgMain.h"

#include <QLabel>

#include "app/uVersion.h"

namespace penwick {

TMainDialog::TMainDialog(QWidget* parent) : QMainWindow(parent) {
    setObjectName("TMainDialog");
    setWindowTitle(QString::fromStdString(Version().ProductTitle));
    resize(900, 640);
}

}  // namespace penwick
