#pragma once
// The preference store behind rs::prefs: 32-bit integers by text key, in one SQLite file.
//
// Every set is committed at once when it can be, so a value that set() returned for survives
// the process being killed. When another program holds the file's lock, nothing the player
// earned is dropped:
//  - open waits for the lock and reads the file once it can (up to Waits::openLimit); it does not
//    switch to an empty store because the file is busy;
//  - a set that cannot commit now is held back: reads see it at once, it is retried every frame
//    (retryPending) until it commits, and the last try at close waits up to Waits::quit.
// A file that opens and validates but cannot be written (read-only) is read, and this run's
// changes are kept in memory only; the log says so once and the file is left as it is.
// A file whose content cannot be used is moved aside by PrefsRecovery, never overwritten or
// deleted. When no store can be made on disk the store lives in memory for this run, and says so
// in the log. No call throws because of SQLite or the file system; failures are logged.
//
// Not thread-safe: use one store from one thread (the prepared statements are shared state).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace rs::engine {

class PrefsStore {
public:
    // Receives one plain line per event worth a developer's attention.
    using Log = std::function<void(std::string_view)>;

    // How long the store waits for another program's lock, in milliseconds.
    struct Waits {
        int read = 2000;        // each try at reading (the busy timeout of open, get and has)
        int openLimit = 60000;  // open gives up on a file locked this long and runs in memory
        int write = 10;         // a set and each frame's retry: short, so no frame stalls
        int quit = 10000;       // the last try at committing held-back values, at close
    };

    // Never returns null. Creates the parent directories of `file` when missing.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file, Log log);
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file, Log log,
                                            Waits waits);

    // $XDG_DATA_HOME/<game>/prefs.db when XDG_DATA_HOME is set, non-empty and absolute, else
    // $HOME/.local/share/<game>/prefs.db when HOME is set and non-empty, else ./<game>-prefs.db.
    static std::filesystem::path defaultPath(std::string_view game = "railstrike");

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;
    ~PrefsStore();  // commits what is held back, waiting up to Waits::quit

    bool has(std::string_view key);
    int get(std::string_view key, int fallback = 0);
    void set(std::string_view key, int value);

    // Tries once more to commit the values held back by a lock; the engine calls it every frame.
    void retryPending();
    size_t pendingCount() const { return pending_.size(); }

    // False when values set now are lost at exit: a read-only file, or a store in memory.
    bool persistent() const { return persistent_; }

private:
    PrefsStore(sqlite3* db, sqlite3_stmt* select, sqlite3_stmt* upsert, bool persistent, Log log,
               Waits waits);
    bool commitPending(int waitMs);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;  // SELECT value FROM prefs WHERE key = ?1
    sqlite3_stmt* upsert_ = nullptr;  // INSERT ... ON CONFLICT(key) DO UPDATE
    bool persistent_ = false;
    Log log_;
    Waits waits_;
    std::map<std::string, int, std::less<>> pending_;  // set, not yet committed; reads see it
    std::string lastError_;        // why the last commit of held-back values failed
    bool heldBackLogged_ = false;  // one line per spell of held-back values, not one per frame
};

}  // namespace rs::engine
