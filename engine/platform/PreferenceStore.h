#pragma once
// The key-value preference store: string keys to one int, float or string value each.
//
// Reads and writes work on an in-memory copy, so a write or delete is visible to the next read
// at once. Only Flush() makes changes durable: it commits everything written or deleted since
// the last flush as one SQLite transaction (WAL journal), so a crash or kill loses at most the
// unflushed changes and never damages what was flushed. Closing the store does not flush.
//
// A file that cannot be opened or is not a valid store is moved aside (its name +
// ".corrupt-" + a time stamp), the error is logged naming both files, and a fresh store starts.
// The store is meant for the main thread; calls are serialised anyway.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    // Opens or creates the store file (its folder too). A store that cannot be made on disk at
    // all runs in memory, with the error logged.
    explicit PreferenceStore(std::string path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The persistent data folder + "/prefs.db".
    static std::string DefaultPath();
    // The process-wide store, opened at DefaultPath() on first use.
    static PreferenceStore& Default();
    // Replaces the process-wide store (tests); null closes it, and the next Default() reopens
    // DefaultPath(). The old store is closed without a flush.
    static void SetDefault(std::unique_ptr<PreferenceStore> store);
    // Flushes the process-wide store if it is open; a failure is logged, not thrown (for the
    // pause and quit hooks).
    static void FlushDefault();

    // A missing key, or a key holding another type, gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;
    std::vector<std::string> Keys() const;  // sorted

    // Throws engine::Exception("Could not store preference value") when the key and value
    // together exceed MaxEntryBytes.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits all changes since the last flush in one transaction. On failure nothing of it is
    // committed, the changes stay pending, the reason is logged, and engine::Exception("Could
    // not store preference value") is thrown.
    void Flush();
    bool HasUnflushedChanges() const;

    const std::string& Path() const { return path_; }
    // False when the store fell back to memory.
    bool IsOnDisk() const { return onDisk_; }

    static constexpr std::size_t MaxEntryBytes = 16u << 20;

private:
    using Value = std::variant<int, float, std::string>;

    bool OpenAt(const std::string& file, std::string& error, bool& busy);
    void Close();
    void OpenInMemory();
    void Set(std::string_view key, Value value);
    bool Run(sqlite3_stmt* st, std::string& error);

    std::string path_;
    bool onDisk_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;

    std::map<std::string, Value, std::less<>> cache_;
    std::map<std::string, std::optional<Value>, std::less<>> pending_;  // nullopt = deleted
    bool clearPending_ = false;
    mutable std::mutex mutex_;
};

// Shorthands over PreferenceStore::Default().
namespace Prefs {
int GetInt(std::string_view key, int defaultValue = 0);
float GetFloat(std::string_view key, float defaultValue = 0);
std::string GetString(std::string_view key, std::string_view defaultValue = "");
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
void Save();  // = Flush()
}  // namespace Prefs

}  // namespace engine
