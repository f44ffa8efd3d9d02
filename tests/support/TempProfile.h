#pragma once
// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR at fresh
// temporary folders for the life of the object,
// so no test ever reads or writes the real profile. Every test binary creates one before anything
// else runs; tests that want a second, clean profile create their own.
#include <string>
#include <vector>

namespace penwick::test {

class TempProfile {
public:
    TempProfile();
    ~TempProfile();
    TempProfile(const TempProfile&) = delete;
    TempProfile& operator=(const TempProfile&) = delete;

    const std::string& Root() const { return root_; }
    const std::string& ConfigHome() const { return config_; }
    const std::string& DataHome() const { return data_; }
    const std::string& StateHome() const { return state_; }

private:
    struct Saved {
        const char* Name;
        bool Had;
        std::string Old;
    };
    std::string root_, config_, data_, state_, cache_, runtime_;
    std::vector<Saved> saved_;
};

// A fresh temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Whole-file helpers for fixtures.
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

}  // namespace penwick::test
