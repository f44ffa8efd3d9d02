# Files of this subsystem: Qt-free units at the folder's root go to the core, ui/ to the UI.
list(APPEND PENWICK_CORE_SOURCES
  src/search/uDataReader.cpp
  src/search/uFolders.cpp
  src/search/uLiteralScan.cpp
  src/search/uSearch.cpp
  src/search/uSearchJob.cpp
  src/search/uTextSearch.cpp
  src/search/uThreadFindReplace.cpp
)
list(APPEND PENWICK_UI_SOURCES
  src/search/ui/frFolders.cpp
  src/search/ui/uSearchResults.cpp
)
