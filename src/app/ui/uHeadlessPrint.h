#pragma once
// Printing a file without a window: `penwick --print-to-pdf OUT FILE` and the /p switch. Both read
// the stored settings and change none (no open-files list, history or recent-files entry), never
// hand over to a running copy, and return 0 on success or 1 with the reason on standard error.
#include <QString>

namespace penwick {

// `pdfFile` empty: the default printer.
int RunHeadlessPrint(int argc, char* argv[], const QString& file, const QString& pdfFile);

}  // namespace penwick
