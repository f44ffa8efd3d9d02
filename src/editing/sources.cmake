# Files of this subsystem: Qt-free units go to the core, the rest to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/editing/uTextTransform.cpp
  src/editing/uHtmlFormat.cpp
  src/editing/uExport.cpp
)
list(APPEND PENWICK_UI_SOURCES
)
