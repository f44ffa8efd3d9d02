#pragma once
// The message table: every text the program's own windows show is entry N of one process-wide
// table, loaded whole from a language file or from the English table compiled into the program.
//
// A language file is a text file whose line N (counting from 0) is message N; line 0 is a header
// comment the program never shows. Files of 400 lines or fewer are rejected. Each line is trimmed of
// blanks and control characters at both ends and cut to its first 120 characters. A file that is
// valid UTF-8 (with or without a byte-order mark) is read as UTF-8, one with a UTF-16 mark as
// UTF-16; anything else is read in the ANSI code page (by default the one ANSI documents are read
// in). Texts in memory are UTF-8.
//
// The table is guarded by a lock, so a worker thread may read texts while the main thread loads a
// language; listeners are told after a successful load, on the loading thread.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uCodepages.h"

namespace penwick {

class TRegistryEx;

// Lines a language file must have at the least: the header and messages 1 to 400.
inline constexpr int kLanguageLineCount = 401;
// Characters (not bytes) kept of each message.
inline constexpr std::size_t kLanguageMaxChars = 120;

// The English table compiled into the program, entries 0 to 400 as a file holds them (untrimmed).
const std::array<std::string_view, kLanguageLineCount>& BuiltInLanguageLines();

// Splits and normalises the bytes of a language file. Returns false (and leaves `lines` alone) when
// the text has 400 lines or fewer or cannot be decoded.
bool ParseLanguageText(const std::string& bytes, int ansiCodePage, std::vector<std::string>& lines);

// Replaces the table with the file's lines and records the path as the loaded one. False when the
// file does not exist, cannot be read or is too short; the table then stays as it was.
bool LoadLanguageFile(const std::string& path, int ansiCodePage = UserAnsiCodePage());
// Replaces the table with the built-in English table and clears the loaded path.
bool LoadBuiltInLanguage();

// Message n of the table in use; empty when n is outside it (or nothing is loaded yet).
std::string LangText(int n);
// Message n of the table in use, else of the built-in English table when the table in use has it
// empty or lacks it (nothing loaded yet, a translation that left a line blank).
std::string LangTextOrBuiltIn(int n);
// True until a table has been loaded.
bool LanguageTableEmpty();
// The path of the loaded language file; empty while the built-in table (or none) is in use.
std::string LoadedLanguagePath();
// Number of entries of the table in use (401 or more once loaded).
int LanguageEntryCount();

// The language name an installer's language identifier maps to; "English" for any identifier not
// in the list.
std::string LanguageName(int identifier);

// The language file `name` (without extension) in the data folder's "language/" folder. Names from
// the settings list are upper case while file names on this system keep theirs, so when the exact
// file does not exist a file whose name matches without regard to case is taken.
std::string LanguageFilePath(const std::string& dataFolder, const std::string& name);
// Every "*.lng" file of the data folder's "language/" folder, by name without extension in upper
// case, sorted.
std::vector<std::string> LanguageFileNames(const std::string& dataFolder);
// The upper-case name of a language file path, as LanguageFileNames lists it ("" for "").
std::string LanguageNameOfPath(const std::string& path);

// Chooses the language at start-up and returns the new value of `Lang`: the path of the file that
// was loaded, empty when the built-in table is in use. Tries `lang`, then the file named after
// `instLang` (a decimal language identifier; anything else counts as 1033), then "english.lng" in
// the data folder, then the built-in table.
std::string ChooseStartupLanguage(const std::string& lang, const std::string& instLang,
                                  const std::string& dataFolder, int ansiCodePage = UserAnsiCodePage());

// The same choice with the values of the settings store: `Lang` and `InstLang` are read from the
// main key and the result is written back to `Lang`.
std::string ChooseStartupLanguage(TRegistryEx& registry, const std::string& dataFolder,
                                  int ansiCodePage = UserAnsiCodePage());

// Loads the language `name` picked from the list of the data folder's language files; returns the
// loaded path, or empty when the file could not be loaded (the table is then unchanged).
std::string ChangeLanguage(const std::string& dataFolder, const std::string& name,
                           int ansiCodePage = UserAnsiCodePage());

// Called after every successful load, with the table already replaced. Returns an id for removal.
int AddLanguageListener(std::function<void()> listener);
void RemoveLanguageListener(int id);

}  // namespace penwick
