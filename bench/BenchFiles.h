#pragma once
// What the benchmark programs share besides their reporter: a private temporary folder (with the
// profile folders pointed into it), fixture texts of a given size, and the process's resident memory.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace bench {

// A fresh folder under /tmp for this run, made on first use.
inline const std::string& Folder() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/penwick-bench-XXXXXX";
        const char* made = mkdtemp(tmpl);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

// Points the profile folders into Folder(), so the program's settings, history and snapshots of a
// run never touch the user's; and Qt at the offscreen platform unless told otherwise.
inline void UsePrivateProfile() {
    const std::string profile = Folder() + "/profile";
    for (const auto& [name, sub] : {std::pair{"XDG_CONFIG_HOME", "/config"}, std::pair{"XDG_DATA_HOME", "/data"},
                                    std::pair{"XDG_STATE_HOME", "/state"}, std::pair{"XDG_CACHE_HOME", "/cache"}})
        setenv(name, (profile + sub).c_str(), 1);
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Removes Folder() with everything in it (at the end of a run).
inline void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
}

// `line` repeated to exactly `size` bytes (the last copy cut).
inline std::string RepeatedText(std::string_view line, std::size_t size) {
    std::string text;
    text.reserve(size + line.size());
    while (text.size() < size) text += line;
    text.resize(size);
    return text;
}

// Writes the bytes to Folder()/name and returns the full path.
inline std::string WriteFixture(const std::string& name, std::string_view bytes) {
    const std::string path = Folder() + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace bench
