#include "engine/stores/PrefsStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace rs::engine {

namespace fs = std::filesystem;

namespace {

// How long a statement waits for another connection's lock before it gives up.
constexpr int kBusyTimeoutMs = 2000;

// The files SQLite may keep beside a database; they belong to it and move with it.
constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// A key as it appears in a log line: quoted, with control characters escaped, so that any key
// stays on one line.
std::string quotedKey(std::string_view key) {
    std::string out = "\"";
    for (unsigned char c : key) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string columnText(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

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

// What to do with the file after an attempt to open it.
enum class Verdict {
    Ok,         // usable: the store is open on it
    MoveAside,  // its content cannot be used: move it aside and start fresh
    Failed,     // the environment failed (lock, I/O, permissions of the directory...): leave the
                // file as it is and keep this run's values in memory
};

struct Outcome {
    Verdict verdict = Verdict::Failed;
    std::string reason;
};

Outcome fromCode(sqlite3* db, int rc, std::string_view what) {
    int primary = rc & 0xff;
    Verdict v = (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) ? Verdict::MoveAside
                                                                        : Verdict::Failed;
    return {v, std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
}

// Runs `sql` to completion or until onRow returns false. Returns SQLITE_OK or the error code,
// with the connection's error message still describing it.
template <class OnRow>
int eachRow(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!onRow(st)) {
            rc = SQLITE_DONE;
            break;
        }
    }
    if (rc == SQLITE_DONE) {
        sqlite3_finalize(st);
        return SQLITE_OK;
    }
    // Finalizing keeps the statement's error as the connection's error.
    sqlite3_finalize(st);
    return rc;
}

// Checks, reading only, that an open database is an intact prefs store (or an empty database).
Outcome validate(sqlite3* db) {
    std::string problem;
    int rc = eachRow(db, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* st) {
        problem = columnText(st, 0);
        return false;
    });
    if (rc != SQLITE_OK) return fromCode(db, rc, "cannot read it");
    if (problem != "ok") return {Verdict::MoveAside, "integrity check failed: " + problem};

    // Nothing may be in the file but the prefs table, its primary key's index and SQLite's own
    // objects (sqlite_stat1 after PRAGMA optimize, for one): no name but theirs starts so.
    bool hasTable = false;
    std::string foreign;
    rc = eachRow(db, "SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* st) {
        std::string type = columnText(st, 0), name = columnText(st, 1);
        if (type == "table" && iequals(name, "prefs")) {
            hasTable = true;
        } else if (!iequals(name.substr(0, 7), "sqlite_")) {
            foreign = type + " " + quotedKey(name);
            return false;
        }
        return true;
    });
    if (rc != SQLITE_OK) return fromCode(db, rc, "cannot read its schema");
    if (!foreign.empty()) return {Verdict::MoveAside, "it holds a foreign " + foreign};
    if (!hasTable) return {Verdict::Ok, ""};  // an empty database: the table is made below

    int columns = 0;
    bool keyOk = false, valueOk = false;
    rc = eachRow(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* st) {
        ++columns;
        std::string name = columnText(st, 1), type = columnText(st, 2);
        bool notNull = sqlite3_column_int(st, 3) != 0;
        int pk = sqlite3_column_int(st, 5);
        if (iequals(name, "key") && iequals(type, "TEXT") && pk == 1) keyOk = true;
        if (iequals(name, "value") && iequals(type, "INTEGER") && notNull && pk == 0) {
            valueOk = true;
        }
        return true;
    });
    if (rc != SQLITE_OK) return fromCode(db, rc, "cannot read its schema");
    if (columns != 2 || !keyOk || !valueOk) {
        return {Verdict::MoveAside,
                "its prefs table is not (key TEXT PRIMARY KEY, value INTEGER NOT NULL)"};
    }

    std::string bad;
    rc = eachRow(
        db,
        "SELECT key, typeof(key), typeof(value), value FROM prefs WHERE typeof(key) <> 'text'"
        " OR typeof(value) <> 'integer' OR value NOT BETWEEN -2147483648 AND 2147483647"
        " LIMIT 1",
        [&](sqlite3_stmt* st) {
            std::string keyType = columnText(st, 1), valueType = columnText(st, 2);
            if (keyType != "text") {
                bad = "it holds a key of type " + keyType;
            } else if (valueType != "integer") {
                bad = "the value of key " + quotedKey(columnText(st, 0)) + " is " + valueType +
                      ", not an integer";
            } else {
                bad = "the value of key " + quotedKey(columnText(st, 0)) + " (" +
                      columnText(st, 3) + ") is out of 32-bit range";
            }
            return false;
        });
    if (rc != SQLITE_OK) return fromCode(db, rc, "cannot read its values");
    if (!bad.empty()) return {Verdict::MoveAside, bad};
    return {Verdict::Ok, ""};
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Looks at the first bytes of an existing file before SQLite touches it or its siblings (SQLite
// would rebuild a -shm beside even a non-database): a file this process cannot read, or whose
// header is not SQLite's, is moved aside as it is. A missing or empty file is a new store.
Outcome sniff(const std::string& name) {
    static constexpr char kMagic[] = "SQLite format 3";  // and its terminating NUL: 16 bytes
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) {
            return {Verdict::MoveAside, std::string("cannot read it: ") + std::strerror(errno)};
        }
        return {Verdict::Ok, ""};  // missing, or something SQLite will report on
    }
    char head[sizeof kMagic] = {};
    ssize_t n;
    do {
        n = ::read(fd, head, sizeof head);
    } while (n < 0 && errno == EINTR);
    int readErrno = errno;
    ::close(fd);
    if (n < 0) {
        if (readErrno == EISDIR) return {Verdict::Ok, ""};  // SQLite reports it, we leave it
        return {Verdict::Failed, std::string("cannot read it: ") + std::strerror(readErrno)};
    }
    if (n == 0) return {Verdict::Ok, ""};
    if (n < static_cast<ssize_t>(sizeof head) || std::memcmp(head, kMagic, sizeof head) != 0) {
        return {Verdict::MoveAside, "it is not an SQLite database"};
    }
    return {Verdict::Ok, ""};
}

struct Opened {
    Outcome outcome;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
};

void closeAll(Opened& o) {
    sqlite3_finalize(o.select);
    sqlite3_finalize(o.upsert);
    sqlite3_close_v2(o.db);
    o.select = o.upsert = nullptr;
    o.db = nullptr;
}

// Opens `name` (a path, or ":memory:"), checks it and makes it ready. On any verdict but Ok
// nothing is left open; on MoveAside nothing was written to the file (SQLite may have made or
// rebuilt a -wal/-shm beside it, which moves along).
Opened attempt(const std::string& name, bool onDisk, const PrefsStore::Log& log) {
    Opened o;
    if (onDisk) {
        o.outcome = sniff(name);
        if (o.outcome.verdict != Verdict::Ok) return o;
    }
    int rc =
        sqlite3_open_v2(name.c_str(), &o.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        o.outcome = fromCode(o.db, rc, "cannot open it");
        closeAll(o);
        return o;
    }
    sqlite3_busy_timeout(o.db, kBusyTimeoutMs);
    // Until the file is known good, closing must not checkpoint a WAL into it: a file that is
    // moved aside keeps the bytes it had.
    sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    if (onDisk && sqlite3_db_readonly(o.db, "main") == 1) {
        o.outcome = {Verdict::MoveAside, "it is read-only"};
        closeAll(o);
        return o;
    }
    o.outcome = validate(o.db);
    if (o.outcome.verdict != Verdict::Ok) {
        closeAll(o);
        return o;
    }

    if (onDisk) {
        // WAL with synchronous=NORMAL: a commit is a write() to the -wal file, which the kernel
        // keeps when the process is killed (SIGKILL included), so a committed set survives a
        // crash of the game. Only a power loss or OS crash can drop the last few commits (never
        // corrupting the file). FULL would add an fsync to every set, which on phone storage
        // can stall a frame for tens of milliseconds.
        std::string mode;
        rc = eachRow(o.db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) {
            mode = columnText(st, 0);
            return false;
        });
        if (rc != SQLITE_OK) {
            o.outcome = fromCode(o.db, rc, "cannot set its journal mode");
            o.outcome.verdict = Verdict::Failed;  // the content checked out: keep it
            closeAll(o);
            return o;
        }
        if (!iequals(mode, "wal")) {
            log("prefs: " + name + " could not use WAL, runs in journal mode " + mode);
        }
    }
    rc = exec(o.db, "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK) rc = exec(o.db, kCreateTable);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(o.db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &o.select, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(o.db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &o.upsert, nullptr);
    }
    if (rc != SQLITE_OK) {
        o.outcome = fromCode(o.db, rc, "cannot prepare it");
        o.outcome.verdict = Verdict::Failed;
        closeAll(o);
        return o;
    }
    sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
    return o;
}

bool taken(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// rename() that fails with EEXIST instead of replacing an existing target.
int renameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    if (taken(to)) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

struct Moved {
    bool ok = false;
    fs::path target;
    std::string detail;  // which siblings went along, or what failed
};

// Renames `file` to the first free <file>.corrupt-<N>, and its siblings to <that>-wal etc. (where
// SQLite looks for them when the moved file is opened to be examined).
Moved moveAside(const fs::path& file) {
    Moved m;
    for (int n = 1; n < 1000000; ++n) {
        fs::path target = withSuffix(file, ".corrupt-" + std::to_string(n));
        bool isFree = !taken(target);
        for (const char* s : kSiblings) isFree = isFree && !taken(withSuffix(target, s));
        if (!isFree) continue;
        if (renameNoReplace(file, target) != 0) {
            if (errno == EEXIST) continue;  // taken since we looked
            m.detail = std::strerror(errno);
            return m;
        }
        m.ok = true;
        m.target = target;
        for (const char* s : kSiblings) {
            fs::path from = withSuffix(file, s);
            if (!taken(from)) continue;
            if (renameNoReplace(from, withSuffix(target, s)) == 0) {
                m.detail += std::string(m.detail.empty() ? " (with its " : ", ") + s;
            } else {
                // A stale -wal beside a fresh database would be deleted or misapplied by SQLite:
                // do not make the fresh store here.
                m.ok = false;
                m.detail =
                    std::string("; could not move its ") + s + " file: " + std::strerror(errno);
                return m;
            }
        }
        if (!m.detail.empty()) m.detail += " files)";
        return m;
    }
    m.detail = "no free .corrupt-<N> name";
    return m;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file, Log log) {
    if (!log) log = [](std::string_view) {};
    const std::string name = file.string();
    auto make = [&](Opened& o, bool persistent) {
        return std::unique_ptr<PrefsStore>(
            new PrefsStore(o.db, o.select, o.upsert, persistent, std::move(log)));
    };
    auto inMemory = [&](const std::string& why) {
        log("prefs: " + why +
            "; using an in-memory store, values set in this run will not persist");
        Opened o = attempt(":memory:", false, log);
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

    Opened o = attempt(name, true, log);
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

    o = attempt(name, true, log);
    if (o.outcome.verdict == Verdict::Ok) return make(o, true);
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
                       Log log)
    : db_(db), select_(select), upsert_(upsert), persistent_(persistent), log_(std::move(log)) {}

PrefsStore::~PrefsStore() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

bool PrefsStore::has(std::string_view key) {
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
    ResetOnExit reset{upsert_};
    int rc = bindKey(upsert_, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) {
        log_("prefs: could not save " + quotedKey(key) + " = " + std::to_string(value) + ": " +
             sqlite3_errmsg(db_));
    }
}

}  // namespace rs::engine
