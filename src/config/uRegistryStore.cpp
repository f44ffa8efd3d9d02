/*
 * Keeps the settings tree in SQLite: the keys table holds each key's parent id, where 0 is the
 * root and has no row, and the vals table holds each key's values with a type code and blob data.
 * Names are stored twice, as spelled and folded; uniqueness over the folded form gives
 * case-insensitive names, and autoincrement ids give creation order. Open validates the file
 * through openAndCheck, moves a damaged file aside and retries, and falls back to an in-memory
 * store; Default shares one store per process. Writers run inside Transaction, built on begin,
 * commit and rollback, while readers hold mutex_.
 */
#include "config/uRegistryStore.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "base/uPaths.h"
#include "config/uRegistryEx.h"
#include "base/SynUnicode.h"

namespace fs = std::filesystem;

namespace penwick {

namespace {

// keys.parent has no foreign key, so DeleteKey removes descendants itself; values follow their key
// by the cascade. AUTOINCREMENT never reuses an id, so ORDER BY id is creation order and an id
// held by an accessor never comes to name a newer key.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER NOT NULL,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key, fold));";

// Keeps only the primary result code. Only these three codes mean a damaged file; other failures,
// such as a busy or unreadable file, lead to the in-memory fallback instead of moving the file.
bool isDamage(int rc) {
    rc &= 0xFF;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}

// Local time as YYYYMMDD-HHMMSS, used to name the file that a damaged store is moved to.
std::string timestamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The type column stores the enum's position, so the order of TRegDataType is part of the file
// format; an unknown code reads back as rdUnknown.
int typeCode(TRegDataType t) { return static_cast<int>(t); }
TRegDataType typeOf(int code) {
    switch (code) {
        case static_cast<int>(TRegDataType::rdString): return TRegDataType::rdString;
        case static_cast<int>(TRegDataType::rdInteger): return TRegDataType::rdInteger;
        case static_cast<int>(TRegDataType::rdBinary): return TRegDataType::rdBinary;
        default: return TRegDataType::rdUnknown;
    }
}

}  // namespace

// A prepared statement that finalises itself.
class StoreStatement {
public:
    StoreStatement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            // Finalising a null statement does nothing, so this is harmless when prepare left
            // none.
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw ERegistryException(std::string("settings store: ") + sqlite3_errmsg(db));
        }
    }
    ~StoreStatement() { sqlite3_finalize(stmt_); }
    StoreStatement& bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); return *this; }
    StoreStatement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which callers rely on when they bind a
        // temporary such as FoldName(n).
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Data goes in as a blob, so binary values with zero bytes are kept intact.
    StoreStatement& bindBlob(int i, const std::string& v) {
        sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is available; raises on failure.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw ERegistryException(std::string("settings store: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
    }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    // Reads through the blob accessor with the byte count, so embedded zeros survive; a NULL
    // column gives an empty string.
    std::string text(int col) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// ASCII names fold by lowering A to Z only. Other names go through ICU full case folding in
// UTF-16, which can lengthen a text (ß folds to ss), so the buffer is three times the input plus
// one. On an ICU failure the name is returned unchanged.
std::string TRegistryStore::FoldName(const std::string& name) {
    // Windows compares key and value names without regard to case over all of Unicode; plain ASCII
    // (nearly every name) takes the quick path.
    bool ascii = true;
    for (unsigned char c : name)
        if (c >= 0x80) { ascii = false; break; }
    if (ascii) {
        std::string out = name;
        for (auto& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    const std::u16string u16 = Utf8ToUtf16(name);
    std::u16string folded(u16.size() * 3 + 1, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    const int32_t flen = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), u16.data(),
                                       static_cast<int32_t>(u16.size()), U_FOLD_CASE_DEFAULT, &err);
    if (U_FAILURE(err)) return name;
    folded.resize(static_cast<size_t>(flen));
    return Utf16ToUtf8(folded);
}

sqlite3* TRegistryStore::openAndCheck(const std::string& path, std::string& error, bool& damaged) {
    damaged = false;
    sqlite3* db = nullptr;
    // An empty path gives a private in-memory database.
    const char* file = path.empty() ? ":memory:" : path.c_str();
    int rc = sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    auto fail = [&](int code) {
        // The handle's message is more specific when one exists; otherwise the code's generic text
        // is used.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        damaged = isDamage(code);
        sqlite3_close(db);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(rc);
    // Keeps result codes primary, as isDamage expects.
    sqlite3_extended_result_codes(db, 0);
    // Two running programs share the file: wait for the other's write instead of failing.
    sqlite3_busy_timeout(db, 10000);
    // WAL and synchronous apply to files only. foreign_keys is set on every connection because the
    // cascade that deletes values needs it.
    const char* setup = path.empty() ? "PRAGMA foreign_keys=ON;"
                                     : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;";
    if ((rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    if (!path.empty()) {
        // A file that opens may still be damaged inside; find out now rather than at some write.
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
        std::string verdict;
        // quick_check's first row is "ok" when it finds no problem; anything else describes the
        // damage.
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st, 0);
            verdict = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
        // A failed prepare or step is classified by its code like any other open failure.
        if (rc != SQLITE_ROW) return fail(rc);
        if (verdict != "ok") {
            error = verdict;
            damaged = true;
            sqlite3_close(db);
            return nullptr;
        }
        // The schema must be ours: a foreign database that merely opens is not a settings store.
        rc = sqlite3_exec(db, "SELECT id, parent, name, fold FROM keys LIMIT 0;"
                              "SELECT seq, key, name, fold, type, data FROM vals LIMIT 0;",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            damaged = true;
            sqlite3_close(db);
            return nullptr;
        }
    }
    return db;
}

// Parent directories are created first, with errors ignored, because the open reports any real
// problem. Only a damaged file is moved aside and retried once; if it still fails, the code falls
// through to the warning and the in-memory store, so the program runs with defaults that are not
// kept.
std::shared_ptr<TRegistryStore> TRegistryStore::Open(const std::string& path, std::ostream* warn) {
    std::string error;
    bool damaged = false;
    std::error_code ec;
    if (!path.empty()) fs::create_directories(fs::path(path).parent_path(), ec);
    sqlite3* db = openAndCheck(path, error, damaged);
    if (!db && damaged) {
        const std::string aside = path + ".damaged-" + timestamp();
        fs::rename(path, aside, ec);
        // The old journal files are removed so that the new, empty file does not take them up.
        for (const char* side : {"-wal", "-shm"}) {
            std::error_code ignore;
            fs::remove(path + side, ignore);
        }
        if (warn)
            *warn << "penwick: settings store " << path << " is damaged (" << error << "); moved it to " << aside
                  << " and started with default settings\n";
        db = openAndCheck(path, error, damaged);
        if (db) return std::shared_ptr<TRegistryStore>(new TRegistryStore(db, path));
    }
    if (db) return std::shared_ptr<TRegistryStore>(new TRegistryStore(db, path));
    if (warn)
        *warn << "penwick: cannot open the settings store " << path << " (" << error
              << "); settings of this run will not be kept\n";
    return InMemory();
}

std::shared_ptr<TRegistryStore> TRegistryStore::InMemory() {
    std::string error;
    bool damaged = false;
    sqlite3* db = openAndCheck("", error, damaged);
    if (!db) throw ERegistryException("settings store: cannot create a store in memory: " + error);
    return std::shared_ptr<TRegistryStore>(new TRegistryStore(db, ""));
}

namespace {
// Guards the shared slot. Default opens the store once and hands out the same pointer until
// ResetDefault; accessors still holding the old pointer keep that store open.
std::mutex gDefaultMutex;
std::shared_ptr<TRegistryStore>& defaultSlot() {
    static std::shared_ptr<TRegistryStore> slot;
    return slot;
}
}  // namespace

std::shared_ptr<TRegistryStore> TRegistryStore::Default() {
    std::lock_guard lock(gDefaultMutex);
    auto& slot = defaultSlot();
    if (!slot) slot = Open(RegistryFilePath(), &std::cerr);
    return slot;
}

void TRegistryStore::ResetDefault() {
    std::lock_guard lock(gDefaultMutex);
    defaultSlot().reset();
}

// Takes ownership of the connection; the destructor closes it.
TRegistryStore::TRegistryStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

TRegistryStore::~TRegistryStore() { sqlite3_close(db_); }

void TRegistryStore::begin() {
    // Inside an outer transaction (depth_ above zero) begin, commit and rollback do nothing, so
    // only the outermost level talks to SQLite.
    if (depth_ > 0) return;
    // IMMEDIATE takes the write lock up front, so two programs never deadlock upgrading a read.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ERegistryException(std::string("settings store: ") + sqlite3_errmsg(db_));
}

// On a failed commit the transaction is rolled back before raising, so the connection is not left
// inside it.
void TRegistryStore::commit() {
    if (depth_ > 0) return;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw ERegistryException("settings store: " + msg);
    }
}

void TRegistryStore::rollback() {
    if (depth_ > 0) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::optional<std::int64_t> TRegistryStore::FindKey(const std::vector<std::string>& names) {
    std::lock_guard lock(mutex_);
    // Walks from the root (id 0) one folded name at a time; an empty list gives 0, the root
    // itself.
    std::int64_t id = 0;
    for (const auto& n : names) {
        StoreStatement st(db_, "SELECT id FROM keys WHERE parent=?1 AND fold=?2");
        st.bind(1, id).bind(2, FoldName(n));
        if (!st.step()) return std::nullopt;
        id = st.integer(0);
    }
    return id;
}

std::optional<std::int64_t> TRegistryStore::CreateKey(const std::vector<std::string>& names) {
    std::optional<std::int64_t> result;
    Transaction([&] {
        std::int64_t id = 0;
        for (const auto& n : names) {
            // INSERT OR IGNORE keeps an existing key and its spelling; the select that follows
            // yields its id either way.
            StoreStatement ins(db_, "INSERT OR IGNORE INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
            ins.bind(1, id).bind(2, n).bind(3, FoldName(n));
            ins.step();
            StoreStatement st(db_, "SELECT id FROM keys WHERE parent=?1 AND fold=?2");
            st.bind(1, id).bind(2, FoldName(n));
            if (!st.step()) throw ERegistryException("settings store: cannot create key " + n);
            id = st.integer(0);
        }
        result = id;
    });
    return result;
}

// Like CreateKey for one level below a known id, so import need not walk from the root for every
// section.
std::optional<std::int64_t> TRegistryStore::CreateSubKey(std::int64_t parent, const std::string& name) {
    std::optional<std::int64_t> result;
    Transaction([&] {
        StoreStatement ins(db_, "INSERT OR IGNORE INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
        ins.bind(1, parent).bind(2, name).bind(3, FoldName(name));
        ins.step();
        StoreStatement st(db_, "SELECT id FROM keys WHERE parent=?1 AND fold=?2");
        st.bind(1, parent).bind(2, FoldName(name));
        if (!st.step()) throw ERegistryException("settings store: cannot create key " + name);
        result = st.integer(0);
    });
    return result;
}

bool TRegistryStore::KeyAlive(std::int64_t id) {
    // The root has no row but always exists.
    if (id == 0) return true;
    std::lock_guard lock(mutex_);
    StoreStatement st(db_, "SELECT 1 FROM keys WHERE id=?1");
    st.bind(1, id);
    return st.step();
}

bool TRegistryStore::DeleteKey(std::int64_t id) {
    // The root cannot be deleted.
    if (id == 0) return false;
    bool existed = false;
    Transaction([&] {
        existed = KeyAlive(id);
        if (!existed) return;
        // Values go with their keys through the foreign key's cascade.
        StoreStatement del(db_,
                           "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL "
                           "  SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id) "
                           "DELETE FROM keys WHERE id IN sub");
        del.bind(1, id);
        del.step();
    });
    return existed;
}

std::vector<std::string> TRegistryStore::SubKeyNames(std::int64_t id) {
    std::lock_guard lock(mutex_);
    // Ordered by id, which is creation order.
    StoreStatement st(db_, "SELECT name FROM keys WHERE parent=?1 ORDER BY id");
    st.bind(1, id);
    std::vector<std::string> out;
    while (st.step()) out.push_back(st.text(0));
    return out;
}

std::vector<std::pair<std::string, std::int64_t>> TRegistryStore::SubKeys(std::int64_t id) {
    std::lock_guard lock(mutex_);
    StoreStatement st(db_, "SELECT name, id FROM keys WHERE parent=?1 ORDER BY id");
    st.bind(1, id);
    std::vector<std::pair<std::string, std::int64_t>> out;
    while (st.step()) out.emplace_back(st.text(0), st.integer(1));
    return out;
}

// Returns the name as stored, with the spelling it was created with, whatever case the caller
// used.
std::optional<TRegistryStore::Value> TRegistryStore::GetValue(std::int64_t key, const std::string& name) {
    std::lock_guard lock(mutex_);
    StoreStatement st(db_, "SELECT name, type, data FROM vals WHERE key=?1 AND fold=?2");
    st.bind(1, key).bind(2, FoldName(name));
    if (!st.step()) return std::nullopt;
    return Value{st.text(0), typeOf(static_cast<int>(st.integer(1))), st.text(2)};
}

std::vector<TRegistryStore::Value> TRegistryStore::Values(std::int64_t key) {
    std::lock_guard lock(mutex_);
    StoreStatement st(db_, "SELECT name, type, data FROM vals WHERE key=?1 ORDER BY seq");
    st.bind(1, key);
    std::vector<Value> out;
    while (st.step()) out.push_back({st.text(0), typeOf(static_cast<int>(st.integer(1))), st.text(2)});
    return out;
}

bool TRegistryStore::SetValue(std::int64_t key, const std::string& name, TRegDataType type, const std::string& data) {
    // Values need a key row because of the foreign key; the root has none.
    if (key == 0) return false;  // the root holds keys only
    bool ok = false;
    Transaction([&] {
        if (!KeyAlive(key)) return;
        // An existing value keeps its place in the order and the spelling of its name.
        StoreStatement st(db_,
                          "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                          "ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data");
        st.bind(1, key).bind(2, name).bind(3, FoldName(name)).bind(4, typeCode(type)).bindBlob(5, data);
        st.step();
        ok = true;
    });
    return ok;
}

bool TRegistryStore::DeleteValue(std::int64_t key, const std::string& name) {
    bool existed = false;
    Transaction([&] {
        StoreStatement st(db_, "DELETE FROM vals WHERE key=?1 AND fold=?2");
        st.bind(1, key).bind(2, FoldName(name));
        st.step();
        // Counts rows deleted by the statement just run, so false means there was no such value.
        existed = sqlite3_changes(db_) > 0;
    });
    return existed;
}

}  // namespace penwick
