#pragma once
// Print output without a dialog: a PDF file, or the system's default printer.
#include <QString>

class QPageLayout;

namespace penwick {

class TPrintEngine;
class TPrintOptions;

// Writes every page as a PDF file with the options' paper. The PDF is made aside and then saved
// over `fileName` by the program's one save routine (a temporary file and a rename), so a failed
// print leaves an existing file untouched. Empty on success, else the reason. `layout` (when
// given) replaces the options' paper for this job; `first`..`last` limit the pages (0: all).
QString PrintToPdfFile(TPrintEngine& engine, const TPrintOptions& options, const QString& fileName,
                       const QPageLayout* layout = nullptr, int first = 0, int last = 0);

// Prints every page on the default printer; empty on success, else the reason ("No printer is
// installed." when there is none).
QString PrintToDefaultPrinter(TPrintEngine& engine, const TPrintOptions& options);

}  // namespace penwick
