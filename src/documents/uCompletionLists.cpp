#include "documents/uCompletionLists.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "app/uPaths.h"

namespace penwick {

namespace {

// One entry per line; "\r\n" and "\n" both end a line, and a final line break adds no empty entry.
std::vector<std::string> readLines(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw std::runtime_error("not a file: " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return lines;
}

}  // namespace

void TCompletionLists::LoadLanguageResources(const std::string& dataFolder, const std::string& languageName) {
    Clear();
    if (languageName.empty()) return;
    const std::string folder = WithTrailingSeparator(dataFolder) + "resources/" + languageName + "/";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    try {
        const std::string insert = folder + "insert";
        const std::string list = folder + "list";
        if (std::filesystem::exists(insert, ec)) InsertList = readLines(insert);
        ItemList = std::filesystem::exists(list, ec) ? readLines(list) : InsertList;
    } catch (const std::exception&) {
        Clear();
    }
}

}  // namespace penwick
