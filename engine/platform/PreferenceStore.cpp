/*
 * Keeps typed key/value preferences in memory, backed by an SQLite table. Opening checks the file
 * and loads its rows into cache_, which then answers every read without touching the database.
 * Setters and deletes change cache_ at once and note the change in pending_ or clearPending_;
 * Flush later writes those notes in one transaction. mutex_ guards this state in each store, while
 * a separate lock guards the pointer to the shared default store that the Prefs functions use.
 */
#include "engine/platform/PreferenceStore.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/base/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/WallClock.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Stored kinds; the value column holds INTEGER, REAL (NULL for NaN) or TEXT to match.
enum Kind { KindInt = 1, KindFloat = 2, KindString = 3 };

// Thrown both for an entry that is too large and for a failed flush; for the flush, the log holds
// the actual cause.
const char* const CannotStore = "Could not store preference value";

// The connection's text is more specific but goes away with the connection, so call this before
// Close. With no connection, the generic text for rc is used.
std::string Message(sqlite3* db, int rc) {
    const char* m = db ? sqlite3_errmsg(db) : nullptr;
    return m && *m ? m : sqlite3_errstr(rc);
}

// Moves a damaged store out of the way, with whatever journal files SQLite left next to it
// (it usually removes them itself when the failed connection closes).
std::string MoveAside(const std::string& path) {
    std::string target = path + ".corrupt-" + WallClock::FormatNow("yyyyMMdd-HHmmss");
    std::error_code ec;
    // Two moves within the same second would share a name, so the second gets "-1" and the next
    // "-2".
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
        target = path + ".corrupt-" + WallClock::FormatNow("yyyyMMdd-HHmmss") + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    // An empty result tells the constructor that the file is still at its old path, so no fresh
    // store may be opened there.
    if (ec) return {};
    // A journal left at the old path could be taken for one belonging to the fresh database.
    // Failures here are ignored, as the main file has already moved.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code e2;
        if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, target + suffix, e2);
    }
    return target;
}

}  // namespace

// Tries the disk first and falls back to a database in memory, logging the reason, so that a bad
// file doesn't stop the caller from reading and setting preferences.
PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    fs::path folder = fs::path(path_).parent_path();
    // A bare name such as "prefs.db" has an empty parent, and there is nothing to create.
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        Debug::LogError("Preference store: could not create the folder {0} ({1}); preferences are kept in memory only",
                        folder.string(), ec.message());
        OpenInMemory();
        return;
    }
    std::string error;
    bool busy = false;
    if (OpenAt(path_, error, busy)) {
        onDisk_ = true;
        return;
    }
    // A locked file may be perfectly healthy and in use, so it must not be moved aside like a
    // damaged one.
    if (busy) {
        Debug::LogError("Preference store {0} is locked by another process ({1}); preferences are kept in memory only",
                        path_, error);
        OpenInMemory();
        return;
    }
    std::string aside = MoveAside(path_);
    if (aside.empty()) {
        Debug::LogError("Preference store {0} could not be opened ({1}) nor moved aside; preferences are kept in "
                        "memory only", path_, error);
        OpenInMemory();
        return;
    }
    Debug::LogError("Preference store {0} could not be opened ({1}); moved it to {2} and started a fresh store",
                    path_, error, aside);
    if (OpenAt(path_, error, busy)) {
        onDisk_ = true;
        return;
    }
    Debug::LogError("Preference store {0} could not be created ({1}); preferences are kept in memory only",
                    path_, error);
    OpenInMemory();
}

PreferenceStore::~PreferenceStore() { Close(); }

// Flush still succeeds on such a store, but its rows vanish when it closes. If even this fails,
// db_ stays null: gets and sets work on cache_, and flushing a change throws.
void PreferenceStore::OpenInMemory() {
    std::string error;
    bool busy = false;
    if (!OpenAt(":memory:", error, busy)) Debug::LogError("Preference store: no in-memory store either ({0})", error);
}

// On success db_ is open, the six statements are prepared and cache_ mirrors the rows. On failure
// all of that is undone and error says why. busy is written just for SQLite errors, so callers
// pass it in as false.
bool PreferenceStore::OpenAt(const std::string& file, std::string& error, bool& busy) {
    Close();
    cache_.clear();
    // NOMUTEX turns off SQLite's own locking of the connection, so once the store is shared,
    // mutex_ must be held around each use of db_. A failed open can still leave a handle, which
    // fail closes.
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code) {
        error = Message(db_, code);
        // The low byte is the primary code, so extended codes count too: SQLITE_BUSY_RECOVERY is
        // 261, and 261 & 0xff is 5, SQLITE_BUSY.
        busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
        Close();
        // A failure while rows are loading would otherwise leave half of them readable.
        cache_.clear();
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc);
    // Waits up to two seconds for another process to release its lock before reporting busy.
    sqlite3_busy_timeout(db_, 2000);

    auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    // WAL with synchronous=NORMAL: each commit is atomic and survives a crash of the process;
    // only a power loss may drop the last commits, and never corrupts the file.
    if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
    if ((rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    // SQLite keeps the text of the statement that made the table, without "IF NOT EXISTS".
    static const std::string kTable = "prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
    static const std::string kMade = "CREATE TABLE " + kTable;
    // An existing table is left as it is, even with other columns; the comparison with kMade below
    // catches that.
    if ((rc = exec(("CREATE TABLE IF NOT EXISTS " + kTable).c_str())) != SQLITE_OK) return fail(rc);

    // The whole check, not the quick one: rows out of key order (which the quick check passes)
    // let an update add a second row under a key instead of replacing the first.
    sqlite3_stmt* st = nullptr;
    // The argument stops the check at the first problem; a sound file yields the single row "ok".
    if ((rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &st, nullptr)) != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(st);
    std::string check = rc == SQLITE_ROW && sqlite3_column_text(st, 0)
                            ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                            : std::string();
    // The column text belongs to the statement, which is why it was copied into check first.
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    if (check != "ok") {
        // SQLite reported no error code here, so fail isn't used. busy stays false, which leads
        // the constructor to move the file aside.
        Close();
        error = "integrity check: " + check;
        return false;
    }
    // The file must hold the store's own table and nothing else. A damaged definition (a column
    // more, a constraint) or a trigger opens and reads, then refuses every write: every save of
    // the game would fail from then on.
    if ((rc = sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_master", -1, &st, nullptr)) != SQLITE_OK)
        return fail(rc);
    int objects = 0;
    bool ours = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++objects;
        auto column = [&](int i) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return std::string(t ? t : "");
        };
        // Holds the verdict on the latest row, which is enough because the count must be exactly
        // 1. A WITHOUT ROWID table is its own primary key index, so no index row adds to the
        // count.
        ours = column(0) == "table" && column(1) == "prefs" && column(2) == kMade;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc);
    if (objects != 1 || !ours) {
        Close();
        error = "not the store's own table";
        return false;
    }

    // BEGIN IMMEDIATE takes the write lock up front, so a busy database fails before any row is
    // changed. The slots were nulled by Close, so a failure partway leaves nothing stale for fail
    // to finalize.
    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
                   " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&clear_, "DELETE FROM prefs"},
    };
    for (auto& s : statements)
        if ((rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr)) != SQLITE_OK)
            return fail(rc);

    if ((rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr)) != SQLITE_OK)
        return fail(rc);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Taking the byte count instead of stopping at the first NUL keeps keys with embedded zero
        // bytes whole.
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        switch (sqlite3_column_int(st, 1)) {
            case KindInt: {
                sqlite3_int64 v = sqlite3_column_int64(st, 2);
                // SQLite integers have 64 bits. A row holding 2147483648 doesn't fit a 32-bit int
                // and is skipped rather than wrapped, so GetInt gives the caller's default.
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    cache_.emplace(std::move(key), static_cast<int>(v));
                break;
            }
            case KindFloat:
                cache_.emplace(std::move(key), sqlite3_column_type(st, 2) == SQLITE_NULL
                                                   ? std::numeric_limits<float>::quiet_NaN()
                                                   : static_cast<float>(sqlite3_column_double(st, 2)));
                break;
            case KindString: {
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                cache_.emplace(std::move(key), std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 2))));
                break;
            }
            default: break;  // a kind this version does not know: left alone
        }
    }
    sqlite3_finalize(st);
    // Any ending other than SQLITE_DONE means that the rows were cut short, so the partial cache
    // is thrown away.
    if (rc != SQLITE_DONE) return fail(rc);
    return true;
}

// Can be called repeatedly, since finalizing a null statement does nothing. Pending changes aren't
// written here, so whatever hasn't been flushed is lost with the object.
void PreferenceStore::Close() {
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &erase_, &clear_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::string PreferenceStore::DefaultPath() { return AppInfo::PersistentDataPath() + "/prefs.db"; }

namespace {
// The mutex covers the pointer, not the store's contents. FlushDefault takes it before the store's
// own mutex_; keep that order to avoid a deadlock.
struct DefaultHolder {
    std::mutex mutex;
    std::unique_ptr<PreferenceStore> store;
};
// A local static is built on the first call, so static initializers in other source files can use
// it whatever their order.
DefaultHolder& Holder() {
    static DefaultHolder h;
    return h;
}
}  // namespace

// The first call opens the file while holding the lock. The reference outlives the lock, so don't
// keep it across SetDefault, which destroys the old store.
PreferenceStore& PreferenceStore::Default() {
    DefaultHolder& h = Holder();
    std::lock_guard lock(h.mutex);
    if (!h.store) h.store = std::make_unique<PreferenceStore>(DefaultPath());
    return *h.store;
}

// The old store is destroyed without a flush. Passing null makes the next Default() open
// DefaultPath() again.
void PreferenceStore::SetDefault(std::unique_ptr<PreferenceStore> store) {
    DefaultHolder& h = Holder();
    std::lock_guard lock(h.mutex);
    h.store = std::move(store);
}

// Does not create a store just to flush it. Exceptions end here as a log line, so pause and quit
// handlers can go on; the failed changes stay pending for the next flush.
void PreferenceStore::FlushDefault() {
    DefaultHolder& h = Holder();
    std::lock_guard lock(h.mutex);
    if (!h.store) return;
    try {
        h.store->Flush();
    } catch (const std::exception& e) {
        Debug::LogError("Preference store: {0}", e.what());
    }
}

// Values are not converted between kinds: after SetFloat("x", 3), GetInt("x", 7) returns 7.
int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

// True for a value of any kind, so a getter of another kind may still return its default.
bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return cache_.find(key) != cache_.end();
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    keys.reserve(cache_.size());
    for (const auto& [k, v] : cache_) keys.push_back(k);
    return keys;
}

// Numbers count as sizeof(int) bytes: with a 4-byte int, a 10-byte key and a number make 14. An
// oversized entry throws before either map changes.
void PreferenceStore::Set(std::string_view key, Value value) {
    const std::string* text = std::get_if<std::string>(&value);
    if (key.size() + (text ? text->size() : sizeof(int)) > MaxEntryBytes) throw Exception(CannotStore);
    std::lock_guard lock(mutex_);
    // Copy first, move second; the other way round the cache would receive a moved-from value.
    cache_.insert_or_assign(std::string(key), value);
    pending_.insert_or_assign(std::string(key), std::move(value));
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end() && !pending_.count(key)) return;
    if (it != cache_.end()) cache_.erase(it);
    // The empty optional marks a delete. Merely dropping the pending entry would let a row already
    // in the file come back at the next open.
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

// Earlier pending changes are moot once the table is emptied. Later sets collect in pending_ and
// are written after the clear: SetInt("a", 1), DeleteAll, SetInt("b", 2) leaves just b.
void PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    pending_.clear();
    clearPending_ = true;
}

bool PreferenceStore::HasUnflushedChanges() const {
    std::lock_guard lock(mutex_);
    return clearPending_ || !pending_.empty();
}

// Resets the statement for its next use, even after a failure. Clearing the bindings drops the
// pointers into pending_ that Flush bound without copying.
bool PreferenceStore::Run(sqlite3_stmt* st, std::string& error) {
    int rc = sqlite3_step(st);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) error = Message(db_, rc);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

// Writes everything in one transaction, so the file gets all the changes or none. Throws on
// failure, with the changes still pending.
void PreferenceStore::Flush() {
    std::lock_guard lock(mutex_);
    if (!clearPending_ && pending_.empty()) return;
    // Stands as the logged reason when db_ is null, as no statement then runs to replace it.
    std::string error = "the store is not open";
    bool ok = db_ && Run(begin_, error);
    if (ok && clearPending_) ok = Run(clear_, error);
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        const std::string& key = it->first;
        if (!it->second) {
            sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = Run(erase_, error);
            continue;
        }
        // SQLITE_STATIC makes SQLite use the key's own memory. That holds because pending_ doesn't
        // change until Run has finished with the statement.
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const Value& v = *it->second;
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(upsert_, 2, KindInt);
            sqlite3_bind_int(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            // Every float fits a double exactly, so the cast back on load returns the same value;
            // NaN travels as NULL.
            sqlite3_bind_int(upsert_, 2, KindFloat);
            if (std::isnan(*f)) sqlite3_bind_null(upsert_, 3);
            else sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_int(upsert_, 2, KindString);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        ok = Run(upsert_, error);
    }
    if (ok) ok = Run(commit_, error);
    if (!ok) {
        // Autocommit is on when BEGIN failed or SQLite has already rolled back by itself; a
        // ROLLBACK would then be an error. The separate string keeps the first cause for the log.
        if (db_ && !sqlite3_get_autocommit(db_)) {
            std::string ignored;
            Run(rollback_, ignored);
        }
        Debug::LogError("Preference store {0}: flush failed ({1})", path_, error);
        throw Exception(CannotStore);
    }
    // Reached after a successful commit, so a failed flush keeps its changes for another try.
    pending_.clear();
    clearPending_ = false;
}

namespace Prefs {
// Each of these calls goes through Default(), so the first one may open the file and load it.
int GetInt(std::string_view key, int defaultValue) { return PreferenceStore::Default().GetInt(key, defaultValue); }
float GetFloat(std::string_view key, float defaultValue) { return PreferenceStore::Default().GetFloat(key, defaultValue); }
std::string GetString(std::string_view key, std::string_view defaultValue) {
    return PreferenceStore::Default().GetString(key, defaultValue);
}
void SetInt(std::string_view key, int value) { PreferenceStore::Default().SetInt(key, value); }
void SetFloat(std::string_view key, float value) { PreferenceStore::Default().SetFloat(key, value); }
void SetString(std::string_view key, std::string_view value) { PreferenceStore::Default().SetString(key, value); }
bool HasKey(std::string_view key) { return PreferenceStore::Default().HasKey(key); }
void DeleteKey(std::string_view key) { PreferenceStore::Default().DeleteKey(key); }
void DeleteAll() { PreferenceStore::Default().DeleteAll(); }
// Unlike FlushDefault, this lets a failed flush throw to the caller.
void Save() { PreferenceStore::Default().Flush(); }
}  // namespace Prefs

}  // namespace engine
