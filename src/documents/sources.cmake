# Files of this subsystem: Qt-free units go to the core, the rest to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/documents/SynUnicode.cpp
  src/documents/uCharset.cpp
  src/documents/uCodepages.cpp
  src/documents/uCRC32.cpp
  src/documents/uFileKind.cpp
  src/documents/uTextDocument.cpp
)
list(APPEND PENWICK_UI_SOURCES
)
