/*
 * Starts the Qt application under the product title and version, shows the main dialog, runs the
 * event loop and returns its exit code.
 */
#include "app/uGuiMain.h"

#include <QApplication>

#include "app/uVersion.h"
#include "mainwindow/dlgMain.h"

namespace penwick {

int RunGui(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString title = QString::fromStdString(Version().ProductTitle);
    QApplication::setApplicationName(title);
    QApplication::setApplicationDisplayName(title);
    QApplication::setApplicationVersion(QString::fromStdString(Version().FileVersion));

    TMainDialog window;
    window.show();
    return app.exec();
}

}  // namespace penwick
