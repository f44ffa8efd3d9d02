#pragma once
// The recent-files list: at most twelve full paths, most recent first, kept under "Files\" as the
// text values MRU1 to MRU12. Names are the file system's bytes; a name that is not UTF-8 is stored
// percent-escaped (FileNameToSettingsText).
#include <string>
#include <vector>

namespace penwick {

class TMRUList {
public:
    static constexpr int kMaxItems = 12;

    // Puts the name first, removing an older entry of the same name; the thirteenth drops off.
    void Add(const std::string& fileName);
    void Remove(const std::string& fileName);
    const std::vector<std::string>& Items() const { return items_; }
    bool Empty() const { return items_.empty(); }

    // Reads "MRU1".."MRU12" of the key below the main key; a missing or empty value ends the list.
    void LoadFromRegistry(const std::string& subKey = "Files");
    // Writes the list and deletes values beyond its length.
    void SaveToRegistry(const std::string& subKey = "Files") const;

private:
    std::vector<std::string> items_;
};

}  // namespace penwick
