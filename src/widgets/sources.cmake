# Files of this subsystem: Qt-free units at the folder's root go to the core, ui/ to the UI.
list(APPEND PENWICK_CORE_SOURCES
)
list(APPEND PENWICK_UI_SOURCES
  src/widgets/uAppMessageBox.cpp
  src/widgets/uClipboard.cpp
  src/widgets/uFileNames.cpp
  src/widgets/uKeySequence.cpp
  src/widgets/uWindowMagnet.cpp
)
