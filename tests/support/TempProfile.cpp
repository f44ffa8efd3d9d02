/*
 * Gives each test a throwaway profile: a folder made with mkdtemp whose five subfolders the XDG
 * variables point at while the TempProfile lives. The earlier values kept in saved_ are put back,
 * or the variables unset, by the destructor before the tree is deleted. TempDir is the same
 * throwaway folder without the variables, and ReadAll and WriteAll move whole files as raw bytes.
 */
#include "TempProfile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace penwick::test {

namespace {

std::string makeTemp(const char* pattern) {
    std::string tmpl = (std::filesystem::temp_directory_path() / pattern).string();
    // mkdtemp fills in the trailing XXXXXX of the writable buffer in place, so tmpl becomes the
    // created path; failure throws instead of returning a name.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    return tmpl;
}

}  // namespace

TempProfile::TempProfile() : root_(makeTemp("penwick-test-XXXXXX")) {
    config_ = root_ + "/config";
    data_ = root_ + "/data";
    state_ = root_ + "/state";
    cache_ = root_ + "/cache";
    runtime_ = root_ + "/runtime";
    const std::pair<const char*, const std::string*> vars[] = {
        {"XDG_CONFIG_HOME", &config_}, {"XDG_DATA_HOME", &data_}, {"XDG_STATE_HOME", &state_},
        {"XDG_CACHE_HOME", &cache_},   {"XDG_RUNTIME_DIR", &runtime_}};
    for (const auto& [name, path] : vars) {
        std::filesystem::create_directories(*path);
        Saved s{name, false, {}};
        // Had separates an unset variable from one set to an empty string, so the destructor
        // unsets rather than empties it.
        if (const char* v = std::getenv(name)) { s.Had = true; s.Old = v; }
        saved_.push_back(s);
        setenv(name, path->c_str(), 1);
    }
    // The runtime folder is the user's alone, as the session would make it.
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
}

TempProfile::~TempProfile() {
    for (const Saved& s : saved_) {
        if (s.Had) setenv(s.Name, s.Old.c_str(), 1);
        else unsetenv(s.Name);
    }
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

TempDir::TempDir() : path_(makeTemp("penwick-dir-XXXXXX")) {}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner rights go back on first so remove_all can empty a folder whose rights were taken away;
    // errors land in ec, so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace penwick::test
