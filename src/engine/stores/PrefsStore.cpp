#include "engine/stores/PrefsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/stores/PrefsRecovery.h"

namespace rs::engine {

namespace fs = std::filesystem;
using namespace prefsfile;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Binds a key without copying it; the caller resets and clears the bindings before the key's
// storage can go away. An empty string_view may have a null data(), which SQLite would bind as
// NULL rather than as the empty text.
int bindKey(sqlite3_stmt* st, std::string_view key) {
    if (key.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
    return sqlite3_bind_text(st, 1, key.data() ? key.data() : "", static_cast<int>(key.size()),
                             SQLITE_STATIC);
}

// Resets a kept statement and drops its bindings when a call is done with it.
struct ResetOnExit {
    sqlite3_stmt* st;
    ~ResetOnExit() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

struct Opened {
    Outcome outcome;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    bool readOnly = false;  // the file could not be written: `db` is a copy of it in memory
};

void closeAll(Opened& o) {
    sqlite3_finalize(o.select);
    sqlite3_finalize(o.upsert);
    sqlite3_close_v2(o.db);
    o.select = o.upsert = nullptr;
    o.db = nullptr;
}

// The outcome of an error once the content has checked out: never a reason to move the file.
Outcome keepFile(sqlite3* db, int rc, std::string_view what) {
    Outcome out = fromCode(db, rc, what);
    out.verdict = Verdict::Failed;
    return out;
}

// Replaces the read-only file connection by an in-memory copy of its content, so this run's
// sets work and the file is never written.
int copyToMemory(Opened& o) {
    sqlite3* mem = nullptr;
    int rc = sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(mem, "main", o.db, "main");
        rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(mem);
        int finish = b ? sqlite3_backup_finish(b) : SQLITE_OK;
        if (rc == SQLITE_DONE) rc = finish;
    }
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(mem);
        return rc;
    }
    sqlite3_close_v2(o.db);
    o.db = mem;
    return SQLITE_OK;
}

// A file this process may not write is read as immutable: SQLite then makes no -shm or -wal
// beside it. One it made would carry the file's read-only mode and keep every later run from
// writing, once the file is writable again.
int reopenImmutable(Opened& o, const std::string& name) {
    std::error_code ec;
    std::string uri = "file://";
    for (char c : fs::absolute(name, ec).string()) {
        if (c == '%' || c == '?' || c == '#' || static_cast<unsigned char>(c) < 0x21) {
            static constexpr char kHex[] = "0123456789abcdef";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[c & 0xf];
        } else {
            uri += c;
        }
    }
    uri += "?mode=ro&immutable=1";
    sqlite3_close_v2(o.db);
    o.db = nullptr;
    o.readOnly = true;
    return sqlite3_open_v2(uri.c_str(), &o.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

// Changes in a -wal beside a read-only file only reach it through a writable open.
bool hasWalContent(const std::string& name) {
    std::error_code ec;
    auto size = fs::file_size(name + "-wal", ec);
    return !ec && size > 0;
}

// WAL with synchronous=NORMAL: a commit is a write() to the -wal file, which the kernel keeps
// when the process is killed (SIGKILL included), so a committed set survives a crash of the
// game. Only a power loss or OS crash can drop the last few commits (never corrupting the file).
// FULL would add an fsync to every set, which on phone storage can stall a frame for tens of
// milliseconds. Readers are never blocked by a writer under WAL.
int useWal(Opened& o, const std::string& name, const PrefsStore::Log& log) {
    std::string mode;
    int rc = eachRow(o.db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) {
        mode = columnText(st, 0);
        return false;
    });
    if (rc == SQLITE_OK && !iequals(mode, "wal")) {
        log("prefs: " + name + " could not use WAL, runs in journal mode " + mode);
    }
    return rc;
}

// Opens `name` (a path, or ":memory:"), checks it and makes it ready. On any verdict but Ok
// nothing is left open; on MoveAside nothing was written to the file (SQLite may have made or
// rebuilt a -wal/-shm beside it, which moves along).
Opened attempt(const std::string& name, bool onDisk, const PrefsStore::Log& log, int waitMs) {
    Opened o;
    if (onDisk) {
        o.outcome = sniff(name);
        if (o.outcome.verdict != Verdict::Ok) return o;
    }
    // SQLite opens a file it may not write read-only; sqlite3_db_readonly tells which it got.
    int rc =
        sqlite3_open_v2(name.c_str(), &o.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        o.outcome = fromCode(o.db, rc, "cannot open it");
        closeAll(o);
        return o;
    }
    if (onDisk && sqlite3_db_readonly(o.db, "main") == 1) {
        rc = reopenImmutable(o, name);
        if (rc != SQLITE_OK) {
            o.outcome = fromCode(o.db, rc, "cannot open it read-only");
            o.outcome.verdict = Verdict::Failed;
            closeAll(o);
            return o;
        }
    }
    sqlite3_busy_timeout(o.db, waitMs);
    // Until the file is known good, closing must not checkpoint a WAL into it: a file that is
    // moved aside keeps the bytes it had.
    sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    o.outcome = validate(o.db);
    if (o.outcome.verdict != Verdict::Ok) {
        closeAll(o);
        return o;
    }
    if (o.readOnly) {
        rc = copyToMemory(o);
        if (rc != SQLITE_OK) o.outcome = keepFile(o.db, rc, "cannot read it");
    } else if (onDisk) {
        rc = useWal(o, name, log);
        if (rc != SQLITE_OK) o.outcome = keepFile(o.db, rc, "cannot set its journal mode");
    }
    if (rc == SQLITE_OK) rc = exec(o.db, "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK) rc = exec(o.db, kCreateTable);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(o.db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &o.select, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(o.db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &o.upsert, nullptr);
    }
    if (rc != SQLITE_OK) {
        if (o.outcome.verdict == Verdict::Ok) o.outcome = keepFile(o.db, rc, "cannot prepare it");
        closeAll(o);
        return o;
    }
    sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
    return o;
}

// attempt(), tried again while another program holds the file's lock, up to `limitMs`.
Opened attemptWhileLocked(const std::string& name, const PrefsStore::Log& log,
                          const PrefsStore::Waits& waits) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(waits.openLimit);
    Opened o = attempt(name, true, log, waits.read);
    if (!o.outcome.busy) return o;
    log("prefs: " + name + " is locked by another program (" + o.outcome.reason +
        "); waiting for it");
    while (o.outcome.busy && Clock::now() < deadline) {
        // A lock can be refused without the busy timeout being waited (a deadlock of two
        // readers upgrading): never spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        o = attempt(name, true, log, waits.read);
    }
    if (!o.outcome.busy) {
        char waited[32];
        std::snprintf(waited, sizeof waited, "%.1f",
                      std::chrono::duration<double>(Clock::now() - start).count());
        log("prefs: " + name + " could be read after " + waited + " s");
    }
    return o;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file, Log log) {
    return open(file, std::move(log), Waits{});
}

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file, Log log, Waits waits) {
    if (!log) log = [](std::string_view) {};
    const std::string name = file.string();
    auto make = [&](Opened& o, bool persistent) {
        return std::unique_ptr<PrefsStore>(
            new PrefsStore(o.db, o.select, o.upsert, persistent, std::move(log), waits));
    };
    auto inMemory = [&](const std::string& why) {
        log("prefs: " + why +
            "; using an in-memory store, values set in this run will not persist");
        Opened o = attempt(":memory:", false, log, waits.read);
        if (o.outcome.verdict != Verdict::Ok) {
            log("prefs: not even an in-memory store could be made (" + o.outcome.reason +
                "); every get returns its fallback");
        }
        return make(o, false);
    };

    std::error_code ec;
    const fs::path dir = file.parent_path();
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return inMemory("cannot create directory " + dir.string() + ": " + ec.message());
    }

    Opened o = attemptWhileLocked(name, log, waits);
    if (o.outcome.verdict == Verdict::Ok && o.readOnly) {
        log("prefs: " + name +
            " is read-only: its values are read, but changes made in this run will not be kept" +
            (hasWalContent(name) ? " (the changes in its -wal file are not read)" : ""));
        return make(o, false);
    }
    if (o.outcome.verdict == Verdict::Ok) return make(o, true);
    if (o.outcome.verdict == Verdict::Failed) {
        return inMemory("cannot use " + name + " (" + o.outcome.reason + "), left it untouched");
    }

    Moved m = moveAside(file);
    if (!m.ok && m.target.empty()) {
        return inMemory(name + " cannot be used (" + o.outcome.reason +
                        ") and could not be moved aside: " + m.detail + ", left it untouched");
    }
    if (!m.ok) {
        return inMemory(name + " cannot be used (" + o.outcome.reason + "); moved it to " +
                        m.target.string() + m.detail);
    }
    log("prefs: " + name + " cannot be used (" + o.outcome.reason + "); moved it to " +
        m.target.string() + m.detail + " and started a fresh store");

    o = attempt(name, true, log, waits.read);
    if (o.outcome.verdict == Verdict::Ok && !o.readOnly) return make(o, true);
    if (o.outcome.verdict == Verdict::Ok) closeAll(o);
    return inMemory("cannot make a fresh " + name + " (" + o.outcome.reason + ")");
}

fs::path PrefsStore::defaultPath(std::string_view game) {
    const std::string g(game);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / g / "prefs.db";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / g / "prefs.db";
    return fs::path(".") / (g + "-prefs.db");
}

PrefsStore::PrefsStore(sqlite3* db, sqlite3_stmt* select, sqlite3_stmt* upsert, bool persistent,
                       Log log, Waits waits)
    : db_(db),
      select_(select),
      upsert_(upsert),
      persistent_(persistent),
      log_(std::move(log)),
      waits_(waits) {}

PrefsStore::~PrefsStore() {
    if (!pending_.empty() && !commitPending(waits_.quit)) {
        std::string lost;
        for (const auto& [key, value] : pending_) {
            lost += (lost.empty() ? "" : ", ") + quotedKey(key) + " = " + std::to_string(value);
        }
        log_("prefs: could not save before closing (" + lastError_ + "); lost " + lost);
    }
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

bool PrefsStore::has(std::string_view key) {
    if (pending_.find(key) != pending_.end()) return true;
    if (!db_) return false;
    ResetOnExit reset{select_};
    int rc = bindKey(select_, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        log_("prefs: could not look up " + quotedKey(key) + ": " + sqlite3_errmsg(db_));
    }
    return false;
}

int PrefsStore::get(std::string_view key, int fallback) {
    if (auto it = pending_.find(key); it != pending_.end()) return it->second;
    if (!db_) return fallback;
    ResetOnExit reset{select_};
    int rc = bindKey(select_, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) return fallback;
    if (rc != SQLITE_ROW) {
        log_("prefs: could not read " + quotedKey(key) + ": " + sqlite3_errmsg(db_));
        return fallback;
    }
    // Checked at open, but another process may have written since.
    if (sqlite3_column_type(select_, 0) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(select_, 0);
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    }
    log_("prefs: the value of " + quotedKey(key) + " is not a 32-bit integer (" +
         columnText(select_, 0) + "); using the fallback");
    return fallback;
}

void PrefsStore::set(std::string_view key, int value) {
    if (!db_) return;
    if (key.size() > static_cast<size_t>(INT_MAX)) {
        log_("prefs: a key of " + std::to_string(key.size()) + " bytes cannot be stored");
        return;
    }
    pending_.insert_or_assign(std::string(key), value);
    if (!commitPending(waits_.write) && !heldBackLogged_) {
        heldBackLogged_ = true;
        log_("prefs: could not save " + quotedKey(key) + " = " + std::to_string(value) + " now (" +
             lastError_ + "); holding it back and retrying every frame");
    }
}

void PrefsStore::retryPending() {
    commitPending(waits_.write);
}

// All held-back values in one transaction, so a retry never commits half of them.
bool PrefsStore::commitPending(int waitMs) {
    if (pending_.empty()) return true;
    sqlite3_busy_timeout(db_, waitMs);
    int rc = exec(db_, "BEGIN IMMEDIATE");
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        ResetOnExit reset{upsert_};
        rc = bindKey(upsert_, it->first);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, it->second);
        if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        lastError_ = sqlite3_errmsg(db_);  // before ROLLBACK replaces it
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    }
    sqlite3_busy_timeout(db_, waits_.read);
    if (rc != SQLITE_OK) return false;
    if (heldBackLogged_) {
        log_("prefs: saved " + std::to_string(pending_.size()) + " held-back value" +
             (pending_.size() == 1 ? "" : "s"));
        heldBackLogged_ = false;
    }
    pending_.clear();
    return true;
}

}  // namespace rs::engine
