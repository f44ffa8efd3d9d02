# Files of this subsystem: Qt-free units go to the core, the rest to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/mainwindow/uMRUList.cpp
)
list(APPEND PENWICK_UI_SOURCES
  src/mainwindow/dlgMain.cpp
  src/mainwindow/dlgMainText.cpp
  src/mainwindow/uPanelHeader.cpp
  src/mainwindow/dlgSimple.cpp
  src/mainwindow/dlgOkCancel.cpp
  src/mainwindow/dlgClose.cpp
  src/mainwindow/dlgHighlighters.cpp
  src/mainwindow/dialogs.qrc
)
