# Files of this subsystem: Qt-free units at the folder's root go to the core, ui/ to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/mainwindow/uCommandTable.cpp
  src/mainwindow/uFileAssociation.cpp
  src/mainwindow/uHelpLinks.cpp
  src/mainwindow/uMRUList.cpp
)
list(APPEND PENWICK_UI_SOURCES
  src/mainwindow/ui/dialogs.qrc
  src/mainwindow/ui/dlgAbout.cpp
  src/mainwindow/ui/dlgClose.cpp
  src/mainwindow/ui/dlgGoto.cpp
  src/mainwindow/ui/dlgHelp.cpp
  src/mainwindow/ui/dlgHexSearch.cpp
  src/mainwindow/ui/dlgHighlighters.cpp
  src/mainwindow/ui/dlgMain.cpp
  src/mainwindow/ui/dlgMainCommands.cpp
  src/mainwindow/ui/dlgMainConsole.cpp
  src/mainwindow/ui/dlgMainSearch.cpp
  src/mainwindow/ui/dlgMainSearchFiles.cpp
  src/mainwindow/ui/dlgMainText.cpp
  src/mainwindow/ui/dlgOkCancel.cpp
  src/mainwindow/ui/dlgPageSetup.cpp
  src/mainwindow/ui/dlgProgressSearch.cpp
  src/mainwindow/ui/dlgRecover.cpp
  src/mainwindow/ui/dlgReplaceInFiles.cpp
  src/mainwindow/ui/dlgReplaceText.cpp
  src/mainwindow/ui/dlgSearchInFiles.cpp
  src/mainwindow/ui/dlgSearchRegular.cpp
  src/mainwindow/ui/dlgSearchText.cpp
  src/mainwindow/ui/dlgSimple.cpp
  src/mainwindow/ui/dlgTips.cpp
  src/mainwindow/ui/uPanelHeader.cpp
)
