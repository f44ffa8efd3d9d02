#include "app/ui/uHeadlessPrint.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "config/uApplicationOptions.h"
#include "documents/uFileKind.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/uPageSource.h"
#include "printing/ui/uPrintEngine.h"
#include "printing/ui/uPrintPdf.h"
#include "widgets/uAppMessageBox.h"

namespace penwick {

namespace {

int failWith(const QString& why) {
    std::fprintf(stderr, "penwick: %s\n", why.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int RunHeadlessPrint(int argc, char* argv[], const QString& file, const QString& pdfFile) {
    // Nothing is shown: the layout needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (file.isEmpty()) return failWith(QStringLiteral("no file to print"));
    // Loading a page moves the current folder to the file's: names are made absolute first.
    const QString source = QDir::current().absoluteFilePath(file);
    const QString target = pdfFile.isEmpty() ? QString() : QDir::current().absoluteFilePath(pdfFile);
    try {
        if (!QFileInfo(source).isFile()) return failWith(QStringLiteral("cannot print %1: not a file").arg(file));
        if (InspectFile(source.toStdString()).Binary)
            return failWith(QStringLiteral("cannot print %1: it opens as bytes, not as text").arg(file));
    } catch (const std::exception& e) {
        return failWith(QString::fromStdString(e.what()));
    }

    TApplicationOptions& options = ApplicationOptions();
    options.General().Load();
    options.Print().Load();
    options.Editor().Load();
    options.Gutter().Load();
    TdmHighlighters::Instance().StartUp(options.General().NotUsedHL());

    // A message the page would show is the reason of the failure, not a question.
    QString shown;
    SetMessageBoxHook([&shown](const QString& text, const QString&, TMsgButtons) {
        if (shown.isEmpty()) shown = text;
        return int(mrOk);
    });
    TPageSource* page = TPageSource::Create(nullptr);
    TFormSource* form = page->Form();
    QString error;
    if (!page->LoadFromFile(source, false)) {
        error = QStringLiteral("cannot read %1: %2").arg(file, shown);
    } else {
        TPrintEngine engine(options.Print());
        engine.SetDocument(page);
        error = target.isEmpty() ? PrintToDefaultPrinter(engine, options.Print())
                                 : PrintToPdfFile(engine, options.Print(), target);
    }
    // The view goes without its close event, which would store the caret in the history.
    delete form;
    SetMessageBoxHook({});
    return error.isEmpty() ? 0 : failWith(error);
}

}  // namespace penwick
