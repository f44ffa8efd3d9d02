# Files of this subsystem: Qt-free units go to the core, the rest to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/app/uVersion.cpp
  src/app/uCommandLine.cpp
  src/app/uPaths.cpp
  src/app/uSwitches.cpp
  src/app/uPathUtils.cpp
  src/app/uUtils.cpp
)
list(APPEND PENWICK_UI_SOURCES
  src/app/uGuiMain.cpp
  src/app/uSingleInstance.cpp
  src/app/uAppMessageBox.cpp
  src/app/uClipboard.cpp
  src/app/app.qrc
)
