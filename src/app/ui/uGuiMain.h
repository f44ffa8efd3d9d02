#pragma once

namespace penwick {

// Starts the editor's windows and runs the event loop; returns the process exit code.
int RunGui(int argc, char* argv[]);

}  // namespace penwick
