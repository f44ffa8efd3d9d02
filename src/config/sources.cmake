# Files of this subsystem: Qt-free units go to the core, the rest to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/config/uFontRec.cpp
  src/config/uRegistryStore.cpp
  src/config/uRegistryEx.cpp
  src/config/uRegistryFile.cpp
  src/config/uLanguage.cpp
  src/config/uLanguageEnglish.cpp
)
list(APPEND PENWICK_UI_SOURCES
)
