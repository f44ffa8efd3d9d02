/*
 * Produces print output without dialogs. PrintToPdfFile paints into a draft PDF in a temporary
 * folder, reads the draft back and hands the bytes to SaveFileAtomically, so the target file is
 * replaced only after painting has succeeded. PrintToDefaultPrinter paints straight on the
 * system's default printer.
 */
#include "printing/ui/uPrintPdf.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "base/uFileIO.h"
#include "printing/ui/uPrintEngine.h"

namespace penwick {

QString PrintToPdfFile(TPrintEngine& engine, const TPrintOptions& options, const QString& fileName,
                       const QPageLayout* layout, int first, int last) {
    // The temporary folder and the draft in it are removed when `aside` goes out of scope, on
    // every return path, error returns included.
    QTemporaryDir aside;
    if (!aside.isValid()) return QStringLiteral("Cannot create a temporary folder: %1").arg(aside.errorString());
    const QString draft = aside.filePath(QStringLiteral("print.pdf"));
    {
        // The printer is scoped to this block so it is gone before the draft is opened for
        // reading.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(draft);
        TPrintEngine::SetUpPrinter(printer, options);
        // A layout from the print dialog replaces the paper that SetUpPrinter just took from the
        // options.
        if (layout) printer.setPageLayout(*layout);
        QString error;
        if (!engine.Paint(printer, &error, first, last)) return error;
    }
    QFile made(draft);
    if (!made.open(QIODevice::ReadOnly)) return QStringLiteral("The PDF was not written: %1").arg(made.errorString());
    const QByteArray bytes = made.readAll();
    // SaveFileAtomically reports failure by exception; its message becomes the returned reason.
    try {
        SaveFileAtomically(fileName.toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

QString PrintToDefaultPrinter(TPrintEngine& engine, const TPrintOptions& options) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return QStringLiteral("No printer is installed.");
    QPrinter printer(info, QPrinter::HighResolution);
    TPrintEngine::SetUpPrinter(printer, options);
    QString error;
    if (!engine.Paint(printer, &error)) return error;
    return {};
}

}  // namespace penwick
