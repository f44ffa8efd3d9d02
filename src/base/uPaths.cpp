/*
 * Computes the program's folders from the XDG variables, HOME and the running executable. Each
 * call reads the environment again. ShippedDataFolder looks for the shipped data first beside the
 * installed executable and then in the folder fixed at build time. SeedDataFolder copies whatever
 * the user's data folder lacks, and never overwrites a file that is already there.
 */
#include "base/uPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "uVersionInfo.h"

namespace fs = std::filesystem;

namespace penwick {

namespace {

std::string envOrHome(const char* var, const char* homeRelative) {
    const char* v = std::getenv(var);
    // Only a non-empty absolute value is used; a relative one falls back to the home folder, and
    // without HOME to /tmp.
    if (v && *v && v[0] == '/') return v;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + homeRelative;
}

}  // namespace

std::string WithTrailingSeparator(const std::string& path) {
    if (!path.empty() && path.back() == '/') return path;
    return path + "/";
}

std::string ConfigFolder() {
    return WithTrailingSeparator(envOrHome("XDG_CONFIG_HOME", ".config")) + "vantrell/penwick3/";
}

std::string RegistryFilePath() { return ConfigFolder() + "registry.db"; }

std::string DefaultDataFolder() {
    return WithTrailingSeparator(envOrHome("XDG_DATA_HOME", ".local/share")) + "vantrell/penwick3/";
}

std::string StateFolder() {
    return WithTrailingSeparator(envOrHome("XDG_STATE_HOME", ".local/state")) + "vantrell/penwick3/";
}

std::string RecoveryFolder() { return StateFolder() + "recovery/"; }

std::string ExecutableFolder() {
    std::error_code ec;
    // /proc/self/exe is the symbolic link Linux keeps to the running executable; when it cannot be
    // read, the current folder is used.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return WithTrailingSeparator(fs::current_path(ec).string());
    return WithTrailingSeparator(exe.parent_path().string());
}

std::string ShippedDataFolder() {
    std::error_code ec;
    const std::string candidates[] = {
        ExecutableFolder() + "../share/penwick/data",
        PENWICK_SOURCE_DATA_DIR,
    };
    for (const auto& c : candidates)
        if (fs::is_directory(c, ec)) return WithTrailingSeparator(fs::weakly_canonical(c, ec).string());
    return {};
}

bool EnsureFolder(const std::string& path) {
    std::error_code ec;
    // Errors are ignored here, and the later test decides, so an existing folder also gives true.
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

void SeedDataFolder(const std::string& dataFolder, const std::string& shippedFolder) {
    if (shippedFolder.empty() || dataFolder.empty()) return;
    std::error_code ec;
    if (!EnsureFolder(dataFolder)) return;
    // Unreadable sub-folders are skipped, but any other error in the walk ends it, as does a
    // failure of relative.
    fs::recursive_directory_iterator it(shippedFolder, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), shippedFolder, ec);
        if (ec) break;
        const fs::path target = fs::path(dataFolder) / rel;
        std::error_code one;
        if (it->is_directory(one)) {
            fs::create_directories(target, one);
        } else if (it->is_regular_file(one) && !fs::exists(target, one)) {
            fs::create_directories(target.parent_path(), one);
            fs::copy_file(it->path(), target, fs::copy_options::skip_existing, one);
        }
    }
}

}  // namespace penwick
