#pragma once
// The SQLite database behind the settings store. One database file holds the whole tree of keys
// and values; every operation is its own transaction, so a crash or a second running program never
// loses what was written. A database that cannot be used is moved aside (with one warning line on
// stderr) and a fresh one takes its place; the program never stops over its settings.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace penwick {

enum class TRegDataType;

class TRegistryStore {
public:
    // Opens (creating when missing) the database at `path`. Never raises: a damaged file is renamed
    // to "<path>.damaged-<time>" with one line on `warn`, and a fresh store is created; when even
    // that fails, the store lives in memory for this run (again with one line on `warn`).
    static std::shared_ptr<TRegistryStore> Open(const std::string& path, std::ostream* warn = nullptr);
    // A store that lives in memory only (tests, parsing a file before applying it).
    static std::shared_ptr<TRegistryStore> InMemory();
    // The process-wide store at RegistryFilePath(), opened on first use; warnings go to stderr.
    static std::shared_ptr<TRegistryStore> Default();
    // Forgets the process-wide store, so the next Default() opens RegistryFilePath() again.
    static void ResetDefault();

    ~TRegistryStore();
    TRegistryStore(const TRegistryStore&) = delete;
    TRegistryStore& operator=(const TRegistryStore&) = delete;

    const std::string& Path() const { return path_; }  // empty for a store in memory
    bool InMemoryOnly() const { return path_.empty(); }

    // Keys are addressed by the list of their names from the root; id 0 is the root itself.
    // Each returns nullopt when the key is missing (or the store fails).
    std::optional<std::int64_t> FindKey(const std::vector<std::string>& names);
    std::optional<std::int64_t> CreateKey(const std::vector<std::string>& names);
    bool DeleteKey(std::int64_t id);  // with everything below it; never the root
    bool KeyAlive(std::int64_t id);
    std::vector<std::string> SubKeyNames(std::int64_t id);
    // The subkeys of a key with their ids, in creation order; walking a tree through these costs
    // one query per key, where FindKey from the root costs one per level.
    std::vector<std::pair<std::string, std::int64_t>> SubKeys(std::int64_t id);
    // The subkey `name` of `parent`, created when missing.
    std::optional<std::int64_t> CreateSubKey(std::int64_t parent, const std::string& name);

    struct Value {
        std::string Name;
        TRegDataType Type;
        std::string Data;  // string bytes (UTF-8), 4 little-endian bytes for a dword, or raw bytes
    };
    std::optional<Value> GetValue(std::int64_t key, const std::string& name);
    std::vector<Value> Values(std::int64_t key);
    // False when the key no longer exists or the store fails.
    bool SetValue(std::int64_t key, const std::string& name, TRegDataType type, const std::string& data);
    bool DeleteValue(std::int64_t key, const std::string& name);

    // Runs `body` as one transaction: all of its writes land, or none (when it raises).
    template <class F>
    void Transaction(F&& body) {
        std::lock_guard lock(mutex_);
        begin();
        try {
            ++depth_;
            body();
            --depth_;
        } catch (...) {
            --depth_;
            rollback();
            throw;
        }
        commit();
    }

    // The case-insensitive form of a key or value name, as names are compared.
    static std::string FoldName(const std::string& name);

private:
    TRegistryStore(sqlite3* db, std::string path);
    static sqlite3* openAndCheck(const std::string& path, std::string& error, bool& damaged);
    void begin();
    void commit();
    void rollback();

    sqlite3* db_;
    std::string path_;
    std::recursive_mutex mutex_;
    int depth_ = 0;  // inside Transaction: single operations join it instead of opening their own
    friend class StoreStatement;
};

}  // namespace penwick
