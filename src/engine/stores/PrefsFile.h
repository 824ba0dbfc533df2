#pragma once
// Opening the preference store's file: for writing when it can be, or else a copy of what it
// holds, read into memory without writing a byte beside it. Whether a file's content is bad,
// and how it is moved aside, is PrefsRecovery's; when to try again is the store's.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/stores/PrefsRecovery.h"

namespace rs::engine::prefsfile {

using Log = std::function<void(std::string_view)>;

struct Opened {
    Outcome outcome;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;  // SELECT value FROM prefs WHERE key = ?1
    sqlite3_stmt* apply = nullptr;   // one PrefsChange::Step on ?1: ?2 delta, ?3 low, ?4 high
    bool readOnly = false;           // the file could not be written: `db` is a copy in memory
};

// One try at opening `name` (a path, or ":memory:") and making it ready, with a busy timeout of
// waitMs. On any verdict but Ok nothing is left open; on MoveAside nothing was written to the
// file. A file this process may not write is copied into memory (readOnly), unless
// `writableOnly`, when that is a failure.
Opened attempt(const std::string& name, bool onDisk, const Log& log, int waitMs,
               bool writableOnly = false);
// attempt(), tried again while another program holds the file's lock, up to limitMs.
Opened attemptWhileLocked(const std::string& name, const Log& log, int readMs, int limitMs);
// What the file holds, copied into memory without taking its lock or touching its siblings: for
// a file that cannot be opened for writing. Changes in a -wal beside it are not read. A file
// whose content fails the checks here is reported, never moved: its folder is not working.
Opened readCopy(const std::string& name);
// The store's file, opened as well as it can be now, and what was done logged: for writing; or,
// when it cannot be written, a copy of what it holds in memory; or, when nothing of it can be
// read, an empty store in memory. A file whose content cannot be used is moved aside and a fresh
// one made.
struct OpenedStore {
    Opened opened;
    bool writable = false;  // `opened` is the file itself
    bool mayReopen = true;  // false: a bad file could not be moved away, so none is made anew
};
OpenedStore openStore(const std::filesystem::path& file, const Log& log, int readMs, int limitMs);
// Changes in a -wal beside a file only reach it through a writable open.
bool hasWalContent(const std::string& name);
void closeAll(Opened& o);

}  // namespace rs::engine::prefsfile
