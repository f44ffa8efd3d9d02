# Files of this subsystem: Qt-free units at the folder's root go to the core, ui/ to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/editing/uExport.cpp
  src/editing/uHtmlFormat.cpp
  src/editing/uRtfReader.cpp
  src/editing/uTextEdit.cpp
  src/editing/uTextTransform.cpp
)
list(APPEND PENWICK_UI_SOURCES
)
