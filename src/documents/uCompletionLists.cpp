/*
 * Builds a language's two completion lists from the "insert" and "list" files in its resources
 * folder. The shown texts fall back to the inserted ones, and an EFileError from either read
 * empties both lists.
 */
#include "documents/uCompletionLists.h"

#include <filesystem>
#include <system_error>

#include "base/uPaths.h"
#include "base/uUtils.h"
#include "base/SynUnicode.h"

namespace penwick {

void TCompletionLists::LoadLanguageResources(const std::string& dataFolder, const std::string& languageName) {
    Clear();
    if (languageName.empty()) return;
    const std::string folder = WithTrailingSeparator(dataFolder) + "resources/" + languageName + "/";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    try {
        const std::string insert = folder + "insert";
        const std::string list = folder + "list";
        // One entry per line; a line ends at CR, LF or CR LF.
        if (std::filesystem::exists(insert, ec)) InsertList = SplitAnsiLines(ReadWholeFile(insert));
        // When "list" is absent, ItemList copies InsertList, so a folder with neither file leaves
        // both lists empty.
        ItemList = std::filesystem::exists(list, ec) ? SplitAnsiLines(ReadWholeFile(list)) : InsertList;
    } catch (const EFileError&) {
        Clear();
    }
}

}  // namespace penwick
