#pragma once
// Settings as .reg files: the text format the registry editor exports and imports
// ("Windows Registry Editor Version 5.00", [HKEY_CURRENT_USER\...] sections, "name"="text",
// dword:, hex:). This is how settings are backed up, a colour scheme is shared, and a backup is
// restored.
#include <iosfwd>
#include <memory>
#include <string>

#include "config/uRegistryEx.h"

namespace penwick {

// A malformed .reg file: names the line (1-based) where reading stopped.
class ERegFileError : public ERegistryException {
public:
    ERegFileError(int line, const std::string& message)
        : ERegistryException("line " + std::to_string(line) + ": " + message), Line(line) {}
    int Line;
};

// The .reg text (UTF-8, CR LF line ends) of the key `keyPath` and everything below it. `keyPath`
// is "HKEY_CURRENT_USER\Software\..." or a path from the root such as "\Software\...".
// A missing key gives a file holding just its section.
std::string ExportKeyText(TRegistryStore& store, const std::string& keyPath);

// Writes ExportKeyText to `fileName` as the registry editor writes it (UTF-16 little-endian with a
// byte-order mark), through a temporary file and a rename. Raises ERegistryException with the
// reason when the file cannot be written; an existing file is then left as it was.
void ExportRegistryKey(const std::string& fileName, const std::string& keyPath,
                       std::shared_ptr<TRegistryStore> store = TRegistryStore::Default());

struct TRegImportSummary {
    int Keys = 0;    // sections read
    int Values = 0;  // values written or deleted
};

// Reads .reg text (UTF-16 with a mark, UTF-8 with or without one) and merges it into the store:
// every key and value, or - when the text is malformed anywhere - nothing (ERegFileError).
TRegImportSummary ImportRegistryText(const std::string& bytes, TRegistryStore& store);
TRegImportSummary ImportRegistryFile(const std::string& fileName,
                                     std::shared_ptr<TRegistryStore> store = TRegistryStore::Default());

// The --export-settings / --import-settings command-line tools; they return the exit status.
int ExportSettingsCommand(const std::string& fileName, std::ostream& out, std::ostream& err);
int ImportSettingsCommand(const std::string& fileName, std::ostream& out, std::ostream& err);

}  // namespace penwick
