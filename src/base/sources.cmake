# Files of this subsystem: Qt-free units at the folder's root go to the core, ui/ to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/base/SynUnicode.cpp
  src/base/uCRC32.cpp
  src/base/uCharset.cpp
  src/base/uCodepages.cpp
  src/base/uFileIO.cpp
  src/base/uFileNameBytes.cpp
  src/base/uFileStamp.cpp
  src/base/uFontRec.cpp
  src/base/uFormat.cpp
  src/base/uIniFile.cpp
  src/base/uPathUtils.cpp
  src/base/uPaths.cpp
  src/base/uSwitches.cpp
  src/base/uTextRewrite.cpp
  src/base/uVersion.cpp
)
list(APPEND PENWICK_UI_SOURCES
)
