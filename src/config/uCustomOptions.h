#pragma once
// The base of every option group: a group knows its key below the main key and reads or writes
// all of its values there through its own store accessor.
#include <memory>
#include <string>

#include "base/uFontRec.h"
#include "config/uRegistryEx.h"

namespace penwick {

class TCustomOptions {
public:
    virtual ~TCustomOptions();
    TCustomOptions(const TCustomOptions&) = delete;
    TCustomOptions& operator=(const TCustomOptions&) = delete;

    // Writes every value, creating the key when missing; nothing when the key cannot be created.
    virtual void Save() = 0;
    // Reads the values present; a missing, mistyped or empty value keeps what the group holds.
    // Nothing is read when the key is missing or cannot be opened.
    virtual void Load() = 0;

    // The key below the main key, "Editor\" and the like; empty for the main key itself.
    const std::string& SubKey() const { return subKey_; }
    // The key from the root: the main key followed by SubKey().
    std::string KeyPath() const;

protected:
    explicit TCustomOptions(std::string subKey);

    TRegistryEx& Registry() { return *registry_; }

    // One list of a group's values serves both directions, so that reading and writing can never
    // disagree on a name or a type.
    class TExchange {
    public:
        TExchange(TRegistryEx& registry, bool reading) : reg_(registry), reading_(reading) {}
        bool Reading() const { return reading_; }
        void Bool(const char* name, bool& value);
        void Integer(const char* name, int& value);
        // A stored number outside [min, max] is treated like a mistyped one: the value stays.
        void Integer(const char* name, int& value, int min, int max);
        void Color(const char* name, TColor& value);
        // Reads with `fallback` instead of the current value when the stored one is unusable.
        void Color(const char* name, TColor& value, TColor fallback);
        void Text(const char* name, std::string& value);
        void Font(const char* name, TFontRec& value);
        void Real(const char* name, double& value);

    private:
        TRegistryEx& reg_;
        bool reading_;
    };

    // Opens the group's key (see Load and Save for when) and runs Exchange over it; false when the
    // key could not be opened.
    bool LoadValues();
    bool SaveValues();
    // The group's plain values, in the order they are read.
    virtual void Exchange(TExchange& io);

private:
    bool run(bool reading);

    std::string subKey_;
    std::unique_ptr<TRegistryEx> registry_;
};

}  // namespace penwick
