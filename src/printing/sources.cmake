# Files of this subsystem: Qt-free units at the folder's root go to the core, ui/ to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/printing/uPrintLayout.cpp
)
list(APPEND PENWICK_UI_SOURCES
  src/printing/ui/dlgPrintPrev.cpp
  src/printing/ui/frPrintHeaderFooterSettings.cpp
  src/printing/ui/frPrintSettings.cpp
  src/printing/ui/uPrintEngine.cpp
  src/printing/ui/uPrintJob.cpp
  src/printing/ui/uPrintPdf.cpp
)
