# Files of this subsystem: Qt-free units at the folder's root go to the core, ui/ to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/config/uApplicationOptions.cpp
  src/config/uAutoCorrectorOptions.cpp
  src/config/uColorOptions.cpp
  src/config/uConsoleOptions.cpp
  src/config/uCustomOptions.cpp
  src/config/uEditorOptions.cpp
  src/config/uGeneralOptions.cpp
  src/config/uGutterOptions.cpp
  src/config/uHexEditorOptions.cpp
  src/config/uLanguage.cpp
  src/config/uLanguageEnglish.cpp
  src/config/uPrintOptions.cpp
  src/config/uRegistryEx.cpp
  src/config/uRegistryFile.cpp
  src/config/uRegistryStore.cpp
  src/config/uScriptsOptions.cpp
  src/config/uSearchOptions.cpp
  src/config/uShortCutText.cpp
  src/config/uShortCuts.cpp
  src/config/uSpellOptions.cpp
  src/config/uSystemColors.cpp
  src/config/uTemplateOptions.cpp
)
list(APPEND PENWICK_UI_SOURCES
  src/config/ui/uLanguageUi.cpp
)
