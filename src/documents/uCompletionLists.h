#pragma once
// The completion words of one language: "resources/<language name>/insert" in the data folder holds
// the texts inserted, "list" beside it the texts shown (the inserted ones when it is missing).
#include <string>
#include <vector>

namespace penwick {

class TCompletionLists {
public:
    std::vector<std::string> InsertList;
    std::vector<std::string> ItemList;

    // Clears both lists, then loads the language's files when its folder exists. A file that exists
    // but cannot be read leaves both lists empty. dataFolder ends with "/" or not.
    void LoadLanguageResources(const std::string& dataFolder, const std::string& languageName);
    bool HasCompletion() const { return !InsertList.empty(); }
    void Clear() {
        InsertList.clear();
        ItemList.clear();
    }
};

}  // namespace penwick
