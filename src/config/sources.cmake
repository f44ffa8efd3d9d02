# Files of this subsystem: Qt-free units go to the core, the rest to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/config/uFontRec.cpp
  src/config/uRegistryStore.cpp
  src/config/uRegistryEx.cpp
  src/config/uRegistryFile.cpp
  src/config/uLanguage.cpp
  src/config/uLanguageEnglish.cpp
  src/config/uSystemColors.cpp
  src/config/uCustomOptions.cpp
  src/config/uGeneralOptions.cpp
  src/config/uEditorOptions.cpp
  src/config/uGutterOptions.cpp
  src/config/uHexEditorOptions.cpp
  src/config/uColorOptions.cpp
  src/config/uTemplateOptions.cpp
  src/config/uConsoleOptions.cpp
  src/config/uSpellOptions.cpp
  src/config/uScriptsOptions.cpp
  src/config/uPrintOptions.cpp
  src/config/uAutoCorrectorOptions.cpp
  src/config/uSearchOptions.cpp
  src/config/uApplicationOptions.cpp
)
list(APPEND PENWICK_UI_SOURCES
  src/config/uLanguageUi.cpp
)
