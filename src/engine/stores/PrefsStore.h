#pragma once
// The preference store behind rs::prefs: 32-bit integers by text key, in one SQLite file.
//
// Every set is its own committed statement, so a value that set() returned for survives the
// process being killed. A file that cannot be used (not a database, failing the integrity check,
// a foreign schema, a value that is not a 32-bit integer, not readable and writable) is never
// overwritten or deleted: it is renamed to <file>.corrupt-<N>, logged, and a fresh store is made
// in its place. When no store can be made on disk the store lives in memory for this run, and
// says so in the log. No call throws because of SQLite or the file system; failures are logged.
//
// Not thread-safe: use one store from one thread (the prepared statements are shared state).
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace rs::engine {

class PrefsStore {
public:
    // Receives one plain line per event worth a developer's attention.
    using Log = std::function<void(std::string_view)>;

    // Never returns null. Creates the parent directories of `file` when missing.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file, Log log);

    // $XDG_DATA_HOME/<game>/prefs.db when XDG_DATA_HOME is set, non-empty and absolute, else
    // $HOME/.local/share/<game>/prefs.db when HOME is set and non-empty, else ./<game>-prefs.db.
    static std::filesystem::path defaultPath(std::string_view game = "railstrike");

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;
    ~PrefsStore();

    bool has(std::string_view key);
    int get(std::string_view key, int fallback = 0);
    void set(std::string_view key, int value);

    // False when the store fell back to memory: values set now are lost at exit.
    bool persistent() const { return persistent_; }

private:
    PrefsStore(sqlite3* db, sqlite3_stmt* select, sqlite3_stmt* upsert, bool persistent, Log log);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;  // SELECT value FROM prefs WHERE key = ?1
    sqlite3_stmt* upsert_ = nullptr;  // INSERT ... ON CONFLICT(key) DO UPDATE
    bool persistent_ = false;
    Log log_;
};

}  // namespace rs::engine
