#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace penwick {

// The switches that do their work without a window (--help, --version, settings export and
// import, file information). `args` are the arguments after the program name.
struct TCliOutcome {
    bool Handled = false;  // false: start the editor with these arguments
    int ExitCode = 0;
    // Set (with Handled false) for a switch that needs the window system: the caller runs it.
    std::string WindowMode;
};

TCliOutcome RunCommandLineTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text --help prints.
std::string CommandLineHelp();

}  // namespace penwick
