# Files of this subsystem: Qt-free units at the folder's root go to the core, ui/ to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/documents/uCompletionLists.cpp
  src/documents/uCustomTokenizer.cpp
  src/documents/uFileKind.cpp
  src/documents/uFoldRegions.cpp
  src/documents/uFoldScanner.cpp
  src/documents/uHighlighterChoice.cpp
  src/documents/uHighlighterTable.cpp
  src/documents/uHistory.cpp
  src/documents/uLinks.cpp
  src/documents/uLanguageStyles.cpp
  src/documents/uMatchPairs.cpp
  src/documents/uRecovery.cpp
  src/documents/uScanKeywordThread.cpp
  src/documents/uTextDocument.cpp
  src/documents/uTextStream.cpp
)
list(APPEND PENWICK_UI_SOURCES
  src/documents/ui/dmHL.cpp
  src/documents/ui/frmCustom.cpp
  src/documents/ui/frmHex.cpp
  src/documents/ui/frmSource.cpp
  src/documents/ui/uEditorControlQsci.cpp
  src/documents/ui/uFoldApplier.cpp
  src/documents/ui/uHighlighterLexer.cpp
  src/documents/ui/uMDI.cpp
  src/documents/ui/uOpenProgress.cpp
  src/documents/ui/uPageCollector.cpp
  src/documents/ui/uPageCustom.cpp
  src/documents/ui/uPageEditor.cpp
  src/documents/ui/uPageHex.cpp
  src/documents/ui/uPageSource.cpp
  src/documents/ui/uRecoveryKeeper.cpp
  src/documents/ui/uRuler.cpp
  src/documents/ui/uSearchMarks.cpp
  src/documents/ui/uStyleOnDemand.cpp
)
