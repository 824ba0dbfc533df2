#include "engine/stores/PrefsRecovery.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace rs::engine::prefsfile {

namespace fs = std::filesystem;

namespace {

// The files SQLite may keep beside a database; they belong to it and move with it.
constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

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

// The checks of validate() past the integrity check: the schema and every value.
Outcome validateContent(sqlite3* db) {
    // Nothing may be in the file but the prefs table, its primary key's index and SQLite's own
    // objects (sqlite_stat1 after PRAGMA optimize, for one): no name but theirs starts so.
    bool hasTable = false;
    std::string foreign;
    int rc = eachRow(db, "SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* st) {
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
    if (!hasTable) return {Verdict::Ok, ""};  // an empty database: the store makes the table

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

}  // namespace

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

Outcome fromCode(sqlite3* db, int rc, std::string_view what) {
    int primary = rc & 0xff;
    Verdict v = (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) ? Verdict::MoveAside
                                                                        : Verdict::Failed;
    Outcome out{v, std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
    out.busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    return out;
}

// SQLite would rebuild a -shm beside even a non-database, so the header is read first: a file
// whose header is not SQLite's is moved aside as it is. A file this process may not read cannot
// be judged and stays where it is. A missing or empty file is a new store.
Outcome sniff(const std::string& name) {
    static constexpr char kMagic[] = "SQLite format 3";  // and its terminating NUL: 16 bytes
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) {
            return {Verdict::Failed, std::string("cannot read it: ") + std::strerror(errno)};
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

Outcome validate(sqlite3* db) {
    std::string problem;
    int rc = eachRow(db, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* st) {
        problem = columnText(st, 0);
        return false;
    });
    if (rc != SQLITE_OK) return fromCode(db, rc, "cannot read it");
    if (problem != "ok") return {Verdict::MoveAside, "integrity check failed: " + problem};
    return validateContent(db);
}

// The siblings go to <target>-wal etc., where SQLite looks for them when the moved file is
// opened to be examined.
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

}  // namespace rs::engine::prefsfile
