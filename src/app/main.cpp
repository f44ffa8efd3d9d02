#include <iostream>
#include <string>
#include <vector>

#include "app/uCommandLine.h"
#include "app/ui/uGuiMain.h"
#include "app/ui/uHeadlessPrint.h"
#include "widgets/uFileNames.h"
#include "config/uGeneralOptions.h"

int main(int argc, char* argv[]) {
    // Before anything reads ANSI text: charset 0 follows the user's setting in every mode.
    penwick::InstallAnsiCodePageSetting();
    // Switches such as --version and --export-settings run without a window or a display.
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto outcome = penwick::RunCommandLineTool(args, std::cout, std::cerr);
    if (outcome.Handled) return outcome.ExitCode;
    if (outcome.WindowMode == "--print-to-pdf")
        return penwick::RunHeadlessPrint(argc, argv, penwick::FileNameFromBytes(argv[3]), penwick::FileNameFromBytes(argv[2]));
    return penwick::RunGui(argc, argv);
}
