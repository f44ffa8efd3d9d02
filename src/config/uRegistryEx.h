#pragma once
// The settings store: our own typed, hierarchical key/value store in SQLite, shaped like the
// current user's registry so that settings files written by `ExportKey` import into regedit and back.
//
// Paths use "\" between key names. A path that begins with "\" is taken from the root (the
// current user's hive); any other path is relative to the key the accessor has open. Key and value
// names compare without regard to case (the name keeps the spelling it was created with); subkeys
// and values enumerate in the order they were created. Every write is committed at once, so two
// running programs that write different values of one key both keep theirs.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/uFontRec.h"
#include "config/uRegistryStore.h"

namespace penwick {

// The main key of all settings, below the root.
inline constexpr const char* kMainKey = "\\Software\\Vantrell\\Penwick3\\";
// How exported files name the root.
inline constexpr const char* kRootName = "HKEY_CURRENT_USER";

enum class TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

// Raised by the raw reads (missing or mistyped value) and by store failures.
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRegistryEx {
public:
    // An accessor on the process-wide store (RegistryFilePath(), opened on first use).
    TRegistryEx();
    // An accessor on a given store (tests, export/import of another file).
    explicit TRegistryEx(std::shared_ptr<TRegistryStore> store);
    ~TRegistryEx();
    TRegistryEx(const TRegistryEx&) = delete;
    TRegistryEx& operator=(const TRegistryEx&) = delete;

    // --- keys --------------------------------------------------------------------------------
    // Opens the key (creating it and its parents when canCreate); false when it does not exist and
    // may not be created, or the store cannot be used. On success it becomes the current key.
    bool OpenKey(const std::string& key, bool canCreate);
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();
    bool HasCurrentKey() const;
    // The open key's full path from the root, as "\Software\...\Name" (no trailing "\"), or empty.
    std::string CurrentPath() const;
    bool CreateKey(const std::string& key);
    // Deletes the key with everything below it; false when it did not exist.
    bool DeleteKey(const std::string& key);
    bool KeyExists(const std::string& key) const;
    // Subkeys of the open key, in creation order.
    std::vector<std::string> GetKeyNames() const;
    bool HasSubKeys() const;

    // --- values of the open key ----------------------------------------------------------------
    bool ValueExists(const std::string& name) const;
    TRegDataType GetDataType(const std::string& name) const;  // rdUnknown when missing
    bool DeleteValue(const std::string& name);
    // Values of the open key, in creation order.
    std::vector<std::string> GetValueNames() const;

    // Raw access: the reads raise ERegistryException on a missing or mistyped value.
    std::string ReadString(const std::string& name) const;
    std::int32_t ReadInteger(const std::string& name) const;
    std::vector<std::uint8_t> ReadBinaryData(const std::string& name) const;
    // The writes raise ERegistryException when no key is open or the store fails.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, std::int32_t value);
    void WriteBinaryData(const std::string& name, const std::vector<std::uint8_t>& value);

    // --- typed reads that never fail, typed writes that never raise ----------------------------
    // Boolean: dword, any non-zero is true; missing or of another type: the default.
    bool ReadBoolDef(const std::string& name, bool def) const;
    // Integer: dword; missing or mistyped: the default.
    std::int32_t ReadIntegerDef(const std::string& name, std::int32_t def) const;
    // Colour: dword holding a TColor; missing or mistyped: the default.
    TColor ReadColorDef(const std::string& name, TColor def) const;
    // Text: string; missing, mistyped or empty: the default (an empty stored text never overrides).
    std::string ReadTextDef(const std::string& name, const std::string& def) const;
    // Font: the font text parsed into `font` field by field; on any failure the fields parsed
    // before it stay applied and the rest keep their values.
    void ReadFontDef(const std::string& name, TFontRec& font) const;
    // Real: binary of exactly 8 bytes, an IEEE 754 double; anything else: the default.
    double ReadRealDef(const std::string& name, double def) const;

    // Each returns false (and writes nothing) when no key is open or the store fails.
    bool WriteBool(const std::string& name, bool value);
    bool WriteIntegerValue(const std::string& name, std::int32_t value);
    bool WriteColor(const std::string& name, TColor value);
    bool WriteText(const std::string& name, const std::string& value);
    bool WriteFont(const std::string& name, const TFontRec& font);
    bool WriteReal(const std::string& name, double value);

    std::shared_ptr<TRegistryStore> Store() const { return store_; }

    // Splits a key path into its names, relative to the open key unless it begins with "\".
    std::vector<std::string> Resolve(const std::string& key) const;

private:
    std::optional<TRegistryStore::Value> get(const std::string& name) const;
    bool put(const std::string& name, TRegDataType type, const std::string& data);
    std::shared_ptr<TRegistryStore> store_;
    std::vector<std::string> current_;  // names of the open key from the root
    std::int64_t currentId_ = -1;       // -1: no key open
};

}  // namespace penwick
