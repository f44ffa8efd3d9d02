/*
 * Runs the print and page-setup dialogs around the print engine. Each path builds a
 * high-resolution QPrinter from the print options and shows its dialog through runDialog, so a
 * test hook can answer in its place. PrintWithDialog then paints the chosen pages on the printer,
 * or sends PDF output through PrintToPdfFile. RunPrinterSetup writes the chosen paper and
 * orientation back into the options and saves them. When no printer is installed, the print dialog
 * is pointed at a PDF file and setup falls back to a small paper dialog of its own.
 */
#include "printing/ui/uPrintJob.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QRadioButton>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "config/uPrintOptions.h"
#include "printing/uPrintLayout.h"
#include "printing/ui/uPrintEngine.h"
#include "printing/ui/uPrintPdf.h"

namespace penwick {

namespace {

// A function-local static holds the hook, built on first use, so every dialog in this file sees
// the one last given to SetPrintDialogHook.
TPrintDialogHook& hook() {
    static TPrintDialogHook h;
    return h;
}

// With an empty hook the dialog is shown modally; with a set hook the dialog is never shown and
// the hook's return value stands in for exec's result.
int runDialog(QDialog& dialog) { return hook() ? hook()(dialog) : dialog.exec(); }

}  // namespace

void SetPrintDialogHook(TPrintDialogHook h) { hook() = std::move(h); }

QString PrintWithDialog(TPrintEngine& engine, const TPrintOptions& options, const QString& title, QWidget* parent,
                        bool* cancelled) {
    // Cleared first, so any later return (an error after an accepted dialog, or success) reads as
    // not cancelled.
    if (cancelled) *cancelled = false;
    QPrinter printer(QPrinter::HighResolution);
    TPrintEngine::SetUpPrinter(printer, options);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Without a printer the dialog offers only files: PDF is chosen, named after the page.
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A leading '*' is dropped before the base name is taken; for example, the title
        // "*notes.txt" gives "notes" and proposes notes.pdf in the home folder.
        QString base = QFileInfo(title.startsWith('*') ? title.mid(1) : title).completeBaseName();
        if (base.isEmpty()) base = QStringLiteral("print");
        printer.setOutputFileName(QDir::home().filePath(base + QStringLiteral(".pdf")));
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (runDialog(dialog) != QDialog::Accepted) {
        if (cancelled) *cancelled = true;
        return {};
    }
    // 0..0 asks Paint for every page; only an explicit page range chosen in the dialog narrows it.
    int first = 0, last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    // PDF output, whether picked in the dialog or preset above, is not painted on this printer but
    // written aside and saved over the target by PrintToPdfFile. The dialog's page layout is
    // passed on, so paper chosen there wins over the options'.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty()) return QStringLiteral("No file was named for the PDF.");
        const QPageLayout chosen = printer.pageLayout();
        return PrintToPdfFile(engine, options, printer.outputFileName(), &chosen, first, last);
    }
    QString error;
    if (!engine.Paint(printer, &error, first, last)) return error;
    return {};
}

namespace {

// Paper and orientation when no printer is installed: the system's page dialog serves printers only.
bool runPaperDialog(TPrintOptions& options, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName("TDialogPaper");
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    auto* form = new QFormLayout(&dialog);
    auto* paper = new QComboBox(&dialog);
    paper->setObjectName("cbPaper");
    // Only these eight sizes are offered, listed by their QPageSize keys, which is also the form
    // stored in the options and matched by findText.
    for (QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
                                     QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid})
        paper->addItem(QPageSize::key(id));
    // Without a stored paper size the locale's is preselected. A name not in the list gives -1
    // from findText (matched without case), so the first entry, A3, is selected.
    const QString current = QString::fromStdString(options.PaperSize().empty() ? LocalePaperSize() : options.PaperSize());
    paper->setCurrentIndex(std::max(0, paper->findText(current, Qt::MatchFixedString)));
    auto* portrait = new QRadioButton(QStringLiteral("Portrait"), &dialog);
    portrait->setObjectName("rbPortrait");
    auto* landscape = new QRadioButton(QStringLiteral("Landscape"), &dialog);
    landscape->setObjectName("rbLandscape");
    (options.Orientation() == 1 ? landscape : portrait)->setChecked(true);
    form->addRow(QStringLiteral("Paper:"), paper);
    form->addRow(QStringLiteral("Orientation:"), portrait);
    form->addRow(QString(), landscape);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (runDialog(dialog) != QDialog::Accepted) return false;
    // Options change and are saved only on OK; Cancel returns above and leaves them untouched.
    options.SetPaperSize(paper->currentText().toStdString());
    options.SetOrientation(landscape->isChecked() ? 1 : 0);
    options.Save();
    return true;
}

}  // namespace

bool RunPrinterSetup(TPrintOptions& options, QWidget* parent) {
    if (QPrinterInfo::availablePrinters().isEmpty()) return runPaperDialog(options, parent);
    QPrinter printer(QPrinter::HighResolution);
    TPrintEngine::SetUpPrinter(printer, options);
    QPageSetupDialog dialog(&printer, parent);
    if (runDialog(dialog) != QDialog::Accepted) return false;
    const QPageLayout layout = printer.pageLayout();
    // The page size is stored by its QPageSize key, the same form the paper dialog writes;
    // orientation is 1 for landscape and 0 for portrait.
    options.SetPaperSize(QPageSize::key(layout.pageSize().id()).toStdString());
    options.SetOrientation(layout.orientation() == QPageLayout::Landscape ? 1 : 0);
    options.Save();
    return true;
}

}  // namespace penwick
