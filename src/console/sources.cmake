# Files of this subsystem: Qt-free units at the folder's root go to the core, ui/ to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/console/uConsoleCommands.cpp
  src/console/uConsoleScreen.cpp
)
list(APPEND PENWICK_UI_SOURCES
  src/console/ui/uConsole.cpp
)
