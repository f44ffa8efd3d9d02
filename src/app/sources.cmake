# Files of this subsystem: Qt-free units at the folder's root go to the core, ui/ to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/app/uCommandLine.cpp
  src/app/uHandOver.cpp
)
list(APPEND PENWICK_UI_SOURCES
  src/app/ui/app.qrc
  src/app/ui/uGuiMain.cpp
  src/app/ui/uHeadlessPrint.cpp
  src/app/ui/uSingleInstance.cpp
)
