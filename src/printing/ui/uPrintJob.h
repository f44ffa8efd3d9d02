#pragma once
// Printing with the system's dialogs: Print through the print dialog (PDF output chosen when no
// printer is installed) and Printer Setup, which keeps the chosen paper and orientation in the
// print options, so print, preview and PDF output all use them.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace penwick {

class TPrintEngine;
class TPrintOptions;

// Shows the print dialog over `parent` and prints the chosen pages. Empty when printed or
// cancelled (`*cancelled` says which), else the reason of the failure. `title` names the PDF
// proposed when there is no printer. A PDF is written aside first and then saved over the file.
QString PrintWithDialog(TPrintEngine& engine, const TPrintOptions& options, const QString& title, QWidget* parent,
                        bool* cancelled = nullptr);

// The paper and orientation dialog; on OK they are stored in `options` and saved. True on OK.
bool RunPrinterSetup(TPrintOptions& options, QWidget* parent);

// While set, the print and page dialogs are handed to the hook instead of being shown; it
// answers with the dialog's result (QDialog::Accepted or Rejected). Tests drive the dialogs here.
using TPrintDialogHook = std::function<int(QDialog& dialog)>;
void SetPrintDialogHook(TPrintDialogHook hook);

}  // namespace penwick
