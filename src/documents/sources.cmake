# Files of this subsystem: Qt-free units go to the core, the rest to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/documents/SynUnicode.cpp
  src/documents/uCharset.cpp
  src/documents/uCodepages.cpp
  src/documents/uCRC32.cpp
  src/documents/uFileKind.cpp
  src/documents/uTextDocument.cpp
  src/documents/uHighlighterTable.cpp
  src/documents/uHighlighterChoice.cpp
  src/documents/uFoldRegions.cpp
  src/documents/uFoldScanner.cpp
  src/documents/uMatchPairs.cpp
  src/documents/uCompletionLists.cpp
  src/documents/uHistory.cpp
  src/documents/uScanKeywordThread.cpp
  src/documents/uLanguageStyles.cpp
  src/documents/uCustomTokenizer.cpp
)
list(APPEND PENWICK_UI_SOURCES
  src/documents/uPageCustom.cpp
  src/documents/uPageEditor.cpp
  src/documents/frmCustom.cpp
  src/documents/uPageSource.cpp
  src/documents/frmSource.cpp
  src/documents/uEditorControlQsci.cpp
  src/documents/uRuler.cpp
  src/documents/uPageHex.cpp
  src/documents/frmHex.cpp
  src/documents/uPageCollector.cpp
  src/documents/dmHL.cpp
  src/documents/uHighlighterLexer.cpp
  src/documents/uFoldApplier.cpp
  src/documents/uMDI.cpp
)
