#pragma once
// The preference store behind rs::prefs: 32-bit integers by text key, in one SQLite file.
//
// Every change is committed at once when it can be, so a value that set() or add() returned for
// survives the process being killed; an addition is one statement of SQL, so two games adding
// to one store never lose each other's additions. Nothing the player earned is dropped:
//  - open waits for another program's lock and reads the file once it can (up to
//    Waits::openLimit); it does not switch to an empty store because the file is busy;
//  - a file that cannot be opened for writing (read-only file or folder, a full disk, a lock that
//    outlasts the wait) is read as it is, into memory, and opened for writing again later;
//  - a change that cannot be committed now is held back: reads see it at once, it is kept in a
//    journal beside the file (PrefsJournal) so that a kill loses nothing, and it is tried again
//    with growing waits (RetrySchedule) until it commits. close() waits up to Waits::quit; what
//    is still held back then stays in the journal for the next start, and what even the journal
//    could not take is named in the log and reported lost.
// Held-back changes stay sets and additions until they reach the file: an addition is applied to
// the value in the file then, never to the value read before.
// A file whose content cannot be used is moved aside by PrefsRecovery, never overwritten or
// deleted. No call throws because of SQLite or the file system; failures are logged.
//
// Not thread-safe: use one store from one thread (the prepared statements are shared state).
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stores/PrefsChange.h"
#include "engine/stores/RetrySchedule.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rs::engine {

class PrefsJournal;
namespace prefsfile {
struct Opened;
}  // namespace prefsfile

class PrefsStore {
public:
    // Receives one plain line per event worth a developer's attention.
    using Log = std::function<void(std::string_view)>;
    using Now = RetrySchedule::Now;

    // How long the store waits, in milliseconds.
    struct Waits {
        int read = 2000;        // each try at reading (the busy timeout of open, get and has)
        int openLimit = 60000;  // open gives up on a file locked this long and reads a copy
        int write = 10;         // a change and each retry: short, so no frame stalls
        int quit = 10000;       // the last try at committing held-back changes, at close
        int retryFirst = 100;   // the first retry of held-back changes comes this long after
        int retryMost = 3000;   // ... and the wait doubles after each failure, up to this
    };

    // Never returns null. Creates the parent directories of `file` when missing. `now` is the
    // retries' clock: the wall clock when empty.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file, Log log);
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file, Log log, Waits waits,
                                            Now now = {});

    // $XDG_DATA_HOME/<game>/prefs.db when XDG_DATA_HOME is set, non-empty and absolute, else
    // $HOME/.local/share/<game>/prefs.db when HOME is set and non-empty, else ./<game>-prefs.db.
    static std::filesystem::path defaultPath(std::string_view game = "railstrike");

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;
    ~PrefsStore();  // close()

    bool has(std::string_view key);
    int get(std::string_view key, int fallback = 0);
    void set(std::string_view key, int value);
    // As rs::prefs::add. Returns the value the store holds, held-back changes included.
    int add(std::string_view key, int amount, int min = INT_MIN, int max = INT_MAX);

    // Tries again to write what is held back, when the retry schedule says it is time; the
    // engine calls it every frame.
    void retryPending();
    size_t pendingCount() const;                 // keys with held-back changes
    size_t retries() const { return retries_; }  // tries at writing held-back changes so far

    // True while the store's file is open for writing.
    bool persistent() const { return writable_; }

    // Commits what is held back, waiting up to Waits::quit, and closes the file. False when a
    // change of this run is lost: neither in the file nor in a journal that the next start reads.
    // The store takes no changes afterwards; calling it again returns the same.
    bool close();

private:
    struct Held;

    PrefsStore(std::filesystem::path file, Log log, Waits waits, Now now);
    void take(prefsfile::Opened& o, bool writable);
    void closeFile();
    void openFile();
    void adoptJournals();
    bool reopenForWriting(int waitMs);
    std::optional<int> stored(std::string_view key);
    size_t inFile(const PrefsJournal& journal, size_t count);
    bool heldFor(std::string_view key) const;
    int change(PrefsChange c);
    int applyStep(const PrefsChange& c, int* result);
    void hold(PrefsChange c);
    void writeJournal();
    bool commitHeld(int waitMs);
    bool commitBatches();
    void retireHeld();
    void dropStaleMarkers();
    void reportHeldAtClose();

    std::filesystem::path file_;
    std::string name_;
    Log log_;
    Waits waits_;
    RetrySchedule retry_;
    sqlite3* db_ = nullptr;  // the file, or a copy of it in memory while it cannot be written
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* apply_ = nullptr;
    bool writable_ = false;
    bool mayReopen_ = true;   // false: a bad file could not be moved away, so none is made anew
    std::vector<Held> held_;  // journals of earlier runs first, this run's own last
    size_t retries_ = 0;
    std::string lastError_;        // why the last commit of held-back changes failed
    bool heldBackLogged_ = false;  // one line per spell of held-back changes, not one per frame
    bool journalErrorLogged_ = false;
    bool closed_ = false;
    bool lost_ = false;
};

}  // namespace rs::engine
