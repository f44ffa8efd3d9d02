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
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    return tmpl;
}

}  // namespace

TempProfile::TempProfile() : root_(makeTemp("penwick-test-XXXXXX")) {
    config_ = root_ + "/config";
    data_ = root_ + "/data";
    std::filesystem::create_directories(config_);
    std::filesystem::create_directories(data_);
    // The hand-over socket's folder, private as a session's runtime folder is.
    runtime_ = root_ + "/runtime";
    std::filesystem::create_directories(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    if (const char* v = std::getenv("XDG_RUNTIME_DIR")) { hadRuntime_ = true; oldRuntime_ = v; }
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) { hadConfig_ = true; oldConfig_ = v; }
    if (const char* v = std::getenv("XDG_DATA_HOME")) { hadData_ = true; oldData_ = v; }
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
}

TempProfile::~TempProfile() {
    if (hadConfig_) setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    if (hadData_) setenv("XDG_DATA_HOME", oldData_.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    if (hadRuntime_) setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

TempDir::TempDir() : path_(makeTemp("penwick-dir-XXXXXX")) {}

TempDir::~TempDir() {
    std::error_code ec;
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
