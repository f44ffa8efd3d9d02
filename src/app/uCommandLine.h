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
};

TCliOutcome RunCommandLineTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text --help prints.
std::string CommandLineHelp();

}  // namespace penwick
