#include "engine/stores/PrefsFile.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

namespace rs::engine::prefsfile {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
// A set and an addition alike: clamp(value + delta, low, high), a missing key counting as 0.
// The sum is made in SQLite's 64 bits, and the clamp keeps the result a 32-bit integer.
constexpr const char* kApply =
    "INSERT INTO prefs(key, value) VALUES(?1, MIN(MAX(?2, ?3), ?4)) "
    "ON CONFLICT(key) DO UPDATE SET value = MIN(MAX(value + ?2, ?3), ?4) RETURNING value";

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The outcome of an error once the content has checked out: never a reason to move the file.
Outcome keepFile(sqlite3* db, int rc, std::string_view what) {
    Outcome out = fromCode(db, rc, what);
    out.verdict = Verdict::Failed;
    return out;
}

// Replaces the read-only file connection by an in-memory copy of its content, so this run's
// reads need nothing of the file, and the file is never written.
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
int openImmutable(Opened& o, const std::string& name) {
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

// WAL with synchronous=NORMAL: a commit is a write() to the -wal file, which the kernel keeps
// when the process is killed (SIGKILL included), so a committed set survives a crash of the
// game. Only a power loss or OS crash can drop the last few commits (never corrupting the file).
// FULL would add an fsync to every set, which on phone storage can stall a frame for tens of
// milliseconds. Readers are never blocked by a writer under WAL.
int useWal(Opened& o, const std::string& name, const Log& log) {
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

// The table and the kept statements, on a connection whose content checked out.
int prepare(Opened& o) {
    int rc = exec(o.db, "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK) rc = exec(o.db, kCreateTable);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(o.db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &o.select, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(o.db, kApply, -1, SQLITE_PREPARE_PERSISTENT, &o.apply, nullptr);
    }
    return rc;
}

Opened failed(Opened& o, Outcome outcome) {
    closeAll(o);
    o.outcome = std::move(outcome);
    return o;
}

}  // namespace

void closeAll(Opened& o) {
    sqlite3_finalize(o.select);
    sqlite3_finalize(o.apply);
    sqlite3_close_v2(o.db);
    o.select = o.apply = nullptr;
    o.db = nullptr;
}

Opened attempt(const std::string& name, bool onDisk, const Log& log, int waitMs,
               bool writableOnly) {
    Opened o;
    if (onDisk) {
        o.outcome = sniff(name);
        if (o.outcome.verdict != Verdict::Ok) return o;
    }
    // SQLite opens a file it may not write read-only; sqlite3_db_readonly tells which it got.
    int rc =
        sqlite3_open_v2(name.c_str(), &o.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failed(o, fromCode(o.db, rc, "cannot open it"));
    if (onDisk && sqlite3_db_readonly(o.db, "main") == 1) {
        if (writableOnly) return failed(o, {Verdict::Failed, "it is read-only"});
        rc = openImmutable(o, name);
        if (rc != SQLITE_OK) return failed(o, keepFile(o.db, rc, "cannot open it read-only"));
    }
    sqlite3_busy_timeout(o.db, waitMs);
    // Until the file is known good, closing must not checkpoint a WAL into it: a file that is
    // moved aside keeps the bytes it had.
    sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    o.outcome = validate(o.db);
    if (o.outcome.verdict != Verdict::Ok) return failed(o, o.outcome);
    if (o.readOnly) {
        rc = copyToMemory(o);
        if (rc != SQLITE_OK) return failed(o, keepFile(o.db, rc, "cannot read it"));
    } else if (onDisk) {
        rc = useWal(o, name, log);
        if (rc != SQLITE_OK) return failed(o, keepFile(o.db, rc, "cannot set its journal mode"));
    }
    rc = prepare(o);
    if (rc != SQLITE_OK) return failed(o, keepFile(o.db, rc, "cannot prepare it"));
    sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
    return o;
}

Opened attemptWhileLocked(const std::string& name, const Log& log, int readMs, int limitMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(limitMs);
    Opened o = attempt(name, true, log, readMs);
    if (!o.outcome.busy) return o;
    log("prefs: " + name + " is locked by another program (" + o.outcome.reason +
        "); waiting for it");
    while (o.outcome.busy && Clock::now() < deadline) {
        // A lock can be refused without the busy timeout being waited (a deadlock of two
        // readers upgrading): never spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        o = attempt(name, true, log, readMs);
    }
    if (!o.outcome.busy) {
        char waited[32];
        std::snprintf(waited, sizeof waited, "%.1f",
                      std::chrono::duration<double>(Clock::now() - start).count());
        log("prefs: " + name + " could be read after " + waited + " s");
    }
    return o;
}

Opened readCopy(const std::string& name) {
    Opened o;
    Outcome sniffed = sniff(name);
    if (sniffed.verdict != Verdict::Ok) {
        sniffed.verdict = Verdict::Failed;
        return failed(o, sniffed);
    }
    int rc = openImmutable(o, name);
    if (rc != SQLITE_OK) return failed(o, keepFile(o.db, rc, "cannot read it"));
    Outcome checked = validate(o.db);
    if (checked.verdict != Verdict::Ok) {
        checked.verdict = Verdict::Failed;
        return failed(o, checked);
    }
    rc = copyToMemory(o);
    if (rc == SQLITE_OK) rc = prepare(o);
    if (rc != SQLITE_OK) return failed(o, keepFile(o.db, rc, "cannot read it"));
    o.outcome = checked;
    return o;
}

bool hasWalContent(const std::string& name) {
    std::error_code ec;
    auto size = fs::file_size(name + "-wal", ec);
    return !ec && size > 0;
}

namespace {

// Nothing on disk can be read: an empty store in memory, whose changes are held back for the
// file all the same.
OpenedStore inMemory(const std::string& why, const Log& log, int readMs, bool mayReopen) {
    log("prefs: " + why + "; using an empty store in memory until the file can be written");
    OpenedStore s{attempt(":memory:", false, log, readMs), false, mayReopen};
    if (s.opened.outcome.verdict != Verdict::Ok) {
        log("prefs: not even an in-memory store could be made (" + s.opened.outcome.reason +
            "); every get returns its fallback");
    }
    return s;
}

// The file cannot be opened for writing now (a read-only folder, a full disk, a lock that
// outlasted the wait): what it holds is read, and the writes wait for it.
OpenedStore readInstead(const std::string& name, const std::string& why, const Log& log,
                        int readMs) {
    Opened o = readCopy(name);
    if (o.outcome.verdict != Verdict::Ok) {
        return inMemory(why + "; could not read it either (" + o.outcome.reason + ")", log, readMs,
                        true);
    }
    log("prefs: " + why + "; read what it holds, and this run's changes are held back until it" +
        " can be written" +
        (hasWalContent(name) ? " (the changes in its -wal file are not read)" : ""));
    return {o, false, true};
}

}  // namespace

OpenedStore openStore(const fs::path& file, const Log& log, int readMs, int limitMs) {
    const std::string name = file.string();
    std::error_code ec;
    const fs::path dir = file.parent_path();
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) {
            return inMemory("cannot create directory " + dir.string() + ": " + ec.message(), log,
                            readMs, true);
        }
    }

    Opened o = attemptWhileLocked(name, log, readMs, limitMs);
    if (o.outcome.verdict == Verdict::Ok && o.readOnly) {
        log("prefs: " + name +
            " is read-only: its values are read, and this run's changes are held back until it" +
            " can be written" +
            (hasWalContent(name) ? " (the changes in its -wal file are not read)" : ""));
        return {o, false, true};
    }
    if (o.outcome.verdict == Verdict::Ok) return {o, true, true};
    if (o.outcome.verdict == Verdict::Failed) {
        return readInstead(
            name,
            "cannot open " + name + " for writing (" + o.outcome.reason + "), left it untouched",
            log, readMs);
    }

    // Its content cannot be used. What could not be moved away stays, and no fresh file may be
    // made beside it later in the run either.
    Moved m = moveAside(file);
    if (!m.ok && m.target.empty()) {
        return inMemory(name + " cannot be used (" + o.outcome.reason +
                            ") and could not be moved aside: " + m.detail + ", left it untouched",
                        log, readMs, false);
    }
    if (!m.ok) {
        return inMemory(name + " cannot be used (" + o.outcome.reason + "); moved it to " +
                            m.target.string() + m.detail,
                        log, readMs, false);
    }
    log("prefs: " + name + " cannot be used (" + o.outcome.reason + "); moved it to " +
        m.target.string() + m.detail + " and started a fresh store");
    o = attempt(name, true, log, readMs, true);
    if (o.outcome.verdict == Verdict::Ok) return {o, true, true};
    return inMemory("cannot make a fresh " + name + " (" + o.outcome.reason + ")", log, readMs,
                    true);
}

}  // namespace rs::engine::prefsfile
