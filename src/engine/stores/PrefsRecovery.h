#pragma once
// The recovery side of the preference store: deciding whether a file found at the store's path
// can be used, and moving one that cannot out of the way without losing a byte of it.
//
// A file is judged by content only: one that is not an SQLite database, fails the integrity
// check, holds a foreign schema or a value that is not a 32-bit integer is moved aside to
// <file>.corrupt-<N> with the files SQLite keeps beside it. Anything the environment causes (a
// lock, an I/O error, permissions) leaves the file where it is.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace rs::engine::prefsfile {

// What to do with the file after an attempt to open it.
enum class Verdict {
    Ok,         // usable: the store is open on it
    MoveAside,  // its content cannot be used: move it aside and start fresh
    Failed,     // the environment failed (lock, I/O, permissions...): leave the file as it is
};

struct Outcome {
    Verdict verdict = Verdict::Failed;
    std::string reason;
    bool busy = false;  // another connection holds a lock: trying again later may succeed
};

// The outcome of an SQLite error code; only corruption and "not a database" move a file aside.
Outcome fromCode(sqlite3* db, int rc, std::string_view what);

// Looks at the first bytes of an existing file before SQLite touches it or its siblings.
Outcome sniff(const std::string& name);

// Checks, reading only, that an open database is an intact prefs store (or an empty database).
Outcome validate(sqlite3* db);

struct Moved {
    bool ok = false;
    std::filesystem::path target;
    std::string detail;  // which siblings went along, or what failed
};

// Renames `file` to the first free <file>.corrupt-<N>, and its siblings along with it.
Moved moveAside(const std::filesystem::path& file);

// A key as it appears in a log line: quoted, with control characters escaped, so that any key
// stays on one line.
std::string quotedKey(std::string_view key);

bool iequals(std::string_view a, std::string_view b);

std::string columnText(sqlite3_stmt* st, int col);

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
    // Finalizing keeps the statement's error as the connection's error.
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace rs::engine::prefsfile
