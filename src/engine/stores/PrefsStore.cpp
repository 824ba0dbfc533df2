#include "engine/stores/PrefsStore.h"

#include <sqlite3.h>

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "engine/stores/PrefsFile.h"
#include "engine/stores/PrefsJournal.h"
#include "engine/stores/PrefsRecovery.h"
#include "engine/stores/StoreSync.h"

namespace rs::engine {

namespace fs = std::filesystem;
using namespace prefsfile;

// The changes of one journal: this run's own, or one an earlier run left behind.
struct PrefsStore::Held {
    std::unique_ptr<PrefsJournal> journal;
    std::vector<PrefsChange> changes;
    size_t from = 0;        // the changes before it were already in the file when it was found
    bool badLines = false;  // kept aside once its changes are in, for the lines that did not read
    bool own = false;
};

namespace {

// A journal's changes are committed together with a row saying how many of them are in, so a
// journal found again after a kill between the commit and its deletion is not applied twice.
// The rows live in the prefs table (nothing else may be in the file) under keys no game uses,
// and are dropped once their journal is gone.
constexpr std::string_view kMarkerPrefix = "\x01journal ";
constexpr std::string_view kMarkerEnd = "\x01journal!";  // the first key past the prefix

std::string markerKey(const std::string& id) {
    return std::string(kMarkerPrefix) + id;
}

// Binds a key without copying it; the caller resets and clears the bindings before the key's
// storage can go away. An empty string_view may have a null data(), which SQLite would bind as
// NULL rather than as the empty text.
int bindText(sqlite3_stmt* st, int index, std::string_view key) {
    if (key.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
    return sqlite3_bind_text(st, index, key.data() ? key.data() : "", static_cast<int>(key.size()),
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

std::string describe(const PrefsChange& c) {
    if (c.kind == PrefsChange::Kind::Set)
        return quotedKey(c.key) + " = " + std::to_string(c.amount);
    const int64_t a = c.amount;
    return quotedKey(c.key) + (a < 0 ? " - " : " + ") + std::to_string(a < 0 ? -a : a);
}

std::string plural(size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file, Log log) {
    return open(file, std::move(log), Waits{});
}

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file, Log log, Waits waits, Now now) {
    if (!log) log = [](std::string_view) {};
    auto store =
        std::unique_ptr<PrefsStore>(new PrefsStore(file, std::move(log), waits, std::move(now)));
    store->openFile();
    store->adoptJournals();
    storesync::afterWrite();  // a file made or mended, journals adopted
    return store;
}

fs::path PrefsStore::defaultPath(std::string_view game) {
    const std::string g(game);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / g / "prefs.db";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / g / "prefs.db";
    return fs::path(".") / (g + "-prefs.db");
}

PrefsStore::PrefsStore(fs::path file, Log log, Waits waits, Now now)
    : file_(std::move(file)),
      name_(file_.string()),
      log_(std::move(log)),
      waits_(waits),
      retry_(std::move(now), std::chrono::milliseconds(waits.retryFirst),
             std::chrono::milliseconds(waits.retryMost)) {}

PrefsStore::~PrefsStore() {
    close();
}

// --- Opening ----------------------------------------------------------------------------------

void PrefsStore::take(Opened& o, bool writable) {
    db_ = o.db;
    select_ = o.select;
    apply_ = o.apply;
    writable_ = writable;
    o = Opened{};
}

void PrefsStore::closeFile() {
    sqlite3_finalize(select_);
    sqlite3_finalize(apply_);
    sqlite3_close_v2(db_);
    select_ = apply_ = nullptr;
    db_ = nullptr;
    writable_ = false;
}

void PrefsStore::openFile() {
    OpenedStore o = openStore(file_, log_, waits_.read, waits_.openLimit);
    mayReopen_ = o.mayReopen;
    take(o.opened, o.writable);
}

// Journals that earlier runs left behind (killed while changes were held back) are taken over:
// their changes are read as held back by this run, and committed with them.
void PrefsStore::adoptJournals() {
    std::vector<PrefsJournal::Read> contents;
    std::vector<std::unique_ptr<PrefsJournal>> journals = PrefsJournal::takeOver(file_, contents);
    for (size_t i = 0; i < journals.size(); ++i) {
        PrefsJournal::Read& r = contents[i];
        if (r.badLines > 0) {
            log_("prefs: " + r.error + "; skipped it" +
                 (r.badLines > 1 ? " and " + plural(r.badLines - 1, "more bad line") : ""));
        }
        Held h{std::move(journals[i]), std::move(r.changes), 0, r.badLines > 0, false};
        h.from = inFile(*h.journal, h.changes.size());
        if (h.from == h.changes.size()) {
            h.journal->retire(h.badLines);  // all of it reached the file before
            continue;
        }
        log_("prefs: " + h.journal->path().string() + " holds " +
             plural(h.changes.size() - h.from, "change") + " that an earlier run could not save");
        held_.push_back(std::move(h));
    }
    if (writable_) {
        sqlite3_busy_timeout(db_, waits_.write);
        dropStaleMarkers();
        sqlite3_busy_timeout(db_, waits_.read);
    }
    if (held_.empty()) return;
    if (!commitHeld(waits_.write)) retry_.start();
}

// How many of a journal's `count` changes its marker says are in the file.
size_t PrefsStore::inFile(const PrefsJournal& journal, size_t count) {
    const int marked = stored(markerKey(journal.id())).value_or(0);
    return std::min(static_cast<size_t>(std::max(marked, 0)), count);
}

bool PrefsStore::reopenForWriting(int waitMs) {
    if (!mayReopen_) {
        lastError_ = name_ + " could not be moved aside";
        return false;
    }
    std::error_code ec;
    const fs::path dir = file_.parent_path();
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) {
            lastError_ = "cannot create directory " + dir.string() + ": " + ec.message();
            return false;
        }
    }
    Opened o = attempt(name_, true, log_, waitMs, true);
    if (o.outcome.verdict != Verdict::Ok) {
        lastError_ = o.outcome.reason;
        return false;
    }
    closeFile();
    take(o, true);
    log_("prefs: " + name_ + " can be written now");
    return true;
}

// --- Reading ----------------------------------------------------------------------------------

std::optional<int> PrefsStore::stored(std::string_view key) {
    if (!db_) return std::nullopt;
    ResetOnExit reset{select_};
    int rc = bindText(select_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        log_("prefs: could not read " + quotedKey(key) + ": " + sqlite3_errmsg(db_));
        return std::nullopt;
    }
    // Checked at open, but another process may have written since.
    if (sqlite3_column_type(select_, 0) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(select_, 0);
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    }
    log_("prefs: the value of " + quotedKey(key) + " is not a 32-bit integer (" +
         columnText(select_, 0) + "); using the fallback");
    return std::nullopt;
}

bool PrefsStore::heldFor(std::string_view key) const {
    for (const Held& h : held_)
        for (size_t i = h.from; i < h.changes.size(); ++i)
            if (h.changes[i].key == key) return true;
    return false;
}

bool PrefsStore::has(std::string_view key) {
    if (heldFor(key)) return true;
    if (!db_) return false;
    ResetOnExit reset{select_};
    int rc = bindText(select_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        log_("prefs: could not look up " + quotedKey(key) + ": " + sqlite3_errmsg(db_));
    }
    return false;
}

int PrefsStore::get(std::string_view key, int fallback) {
    std::optional<int> value = stored(key);
    if (!heldFor(key)) return value.value_or(fallback);
    int x = value.value_or(0);
    for (const Held& h : held_)
        for (size_t i = h.from; i < h.changes.size(); ++i)
            if (h.changes[i].key == key) x = h.changes[i].applyTo(x);
    return x;
}

size_t PrefsStore::pendingCount() const {
    std::set<std::string_view> keys;
    for (const Held& h : held_)
        for (size_t i = h.from; i < h.changes.size(); ++i) keys.insert(h.changes[i].key);
    return keys.size();
}

// --- Changing ---------------------------------------------------------------------------------

void PrefsStore::set(std::string_view key, int value) {
    change(PrefsChange::set(std::string(key), value));
}

int PrefsStore::add(std::string_view key, int amount, int min, int max) {
    assert(min <= max && "prefs add: the minimum is above the maximum");
    if (min > max) return get(key);
    return change(PrefsChange::add(std::string(key), amount, min, max));
}

int PrefsStore::change(PrefsChange c) {
    if (c.key.size() > static_cast<size_t>(INT_MAX)) {
        log_("prefs: a key of " + std::to_string(c.key.size()) + " bytes cannot be stored");
        return 0;
    }
    if (closed_) {
        log_("prefs: the store is closed; lost " + describe(c));
        lost_ = true;
        return c.applyTo(0);
    }
    if (writable_ && held_.empty()) {
        sqlite3_busy_timeout(db_, waits_.write);
        int result = 0;
        const int rc = applyStep(c, &result);
        sqlite3_busy_timeout(db_, waits_.read);
        if (rc == SQLITE_OK) {
            storesync::afterWrite();
            return result;
        }
        lastError_ = sqlite3_errmsg(db_);
        if (!heldBackLogged_) {
            heldBackLogged_ = true;
            log_("prefs: could not save " + describe(c) + " now (" + lastError_ +
                 "); holding it back and trying again");
        }
    }
    const std::string key = c.key;
    hold(std::move(c));
    storesync::afterWrite();  // the journal holds it now
    return get(key);
}

// One change through the kept statement; SQLITE_OK, or the error with the connection's message
// describing it. In autocommit the change is committed when the statement completes.
int PrefsStore::applyStep(const PrefsChange& c, int* result) {
    if (!apply_) return SQLITE_MISUSE;
    ResetOnExit reset{apply_};
    const PrefsChange::Step s = c.step();
    int rc = bindText(apply_, 1, c.key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(apply_, 2, s.delta);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(apply_, 3, s.low);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(apply_, 4, s.high);
    if (rc == SQLITE_OK) rc = sqlite3_step(apply_);
    if (rc == SQLITE_ROW) {
        if (result) *result = sqlite3_column_int(apply_, 0);
        rc = sqlite3_step(apply_);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void PrefsStore::hold(PrefsChange c) {
    if (held_.empty()) retry_.start();
    if (held_.empty() || !held_.back().own) {
        held_.push_back(Held{PrefsJournal::fresh(file_), {}, 0, false, true});
    }
    held_.back().changes.push_back(std::move(c));
    writeJournal();
}

void PrefsStore::writeJournal() {
    if (held_.empty() || !held_.back().own) return;
    Held& own = held_.back();
    std::string error;
    if (own.journal->write(own.changes, error) || journalErrorLogged_) return;
    journalErrorLogged_ = true;
    log_("prefs: cannot keep held-back changes in " + own.journal->path().string() + " (" + error +
         "); they are lost if the game stops before they are saved");
}

// --- Committing what is held back -------------------------------------------------------------

void PrefsStore::retryPending() {
    if (closed_ || held_.empty() || !retry_.due()) return;
    ++retries_;
    writeJournal();  // the disk may have room again
    if ((writable_ || reopenForWriting(waits_.write)) && commitHeld(waits_.write)) return;
    retry_.failed();
}

bool PrefsStore::commitHeld(int waitMs) {
    if (held_.empty()) return true;
    if (!writable_) return false;
    sqlite3_busy_timeout(db_, waitMs);
    const bool ok = commitBatches();
    sqlite3_busy_timeout(db_, waits_.read);
    if (!ok) return false;
    size_t n = 0;
    for (const Held& h : held_) n += h.changes.size() - h.from;
    retireHeld();
    storesync::afterWrite();
    log_("prefs: saved " + plural(n, "held-back change"));
    return true;
}

// Every journal's changes past what its marker says is in, and the new markers, in one
// transaction: a retry never commits half of them, and a kill leaves either all or none.
bool PrefsStore::commitBatches() {
    int rc = exec(db_, "BEGIN IMMEDIATE");
    for (Held& h : held_) {
        if (rc != SQLITE_OK) break;
        const bool onDisk = h.journal && h.journal->onDisk();
        const size_t from = onDisk ? inFile(*h.journal, h.changes.size()) : 0;
        for (size_t i = from; rc == SQLITE_OK && i < h.changes.size(); ++i)
            rc = applyStep(h.changes[i], nullptr);
        if (rc == SQLITE_OK && onDisk) {
            const int count = static_cast<int>(std::min<size_t>(h.changes.size(), INT_MAX));
            rc = applyStep(PrefsChange::set(markerKey(h.journal->id()), count), nullptr);
        }
    }
    if (rc == SQLITE_OK) dropStaleMarkers();
    if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    if (rc == SQLITE_OK) return true;
    lastError_ = sqlite3_errmsg(db_);  // before ROLLBACK replaces it
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return false;
}

void PrefsStore::retireHeld() {
    for (Held& h : held_)
        if (h.journal) h.journal->retire(h.badLines);
    held_.clear();
    heldBackLogged_ = false;
}

// Markers whose journal is gone; best effort, since a marker left over costs one row until the
// next commit of held-back changes or the next start. The caller sets the busy timeout.
void PrefsStore::dropStaleMarkers() {
    std::vector<std::string> stale;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key FROM prefs WHERE key >= ?1 AND key < ?2", -1, &st,
                           nullptr) != SQLITE_OK) {
        return;
    }
    bindText(st, 1, kMarkerPrefix);
    bindText(st, 2, kMarkerEnd);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string key = columnText(st, 0);
        const std::string id = key.substr(kMarkerPrefix.size());
        // The id becomes part of a path: a row this store did not write names no file.
        if (!PrefsJournal::isId(id)) continue;
        std::error_code ec;
        bool held = false;
        for (const Held& h : held_) held = held || (h.journal && h.journal->id() == id);
        if (!held && !fs::exists(PrefsJournal::pathFor(file_, id), ec) && !ec) {
            stale.push_back(key);
        }
    }
    sqlite3_finalize(st);
    if (stale.empty()) return;
    if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        for (const std::string& key : stale) {
            bindText(st, 1, key);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
}

// --- Closing ----------------------------------------------------------------------------------

bool PrefsStore::close() {
    if (closed_) return !lost_;
    if (!held_.empty()) {
        writeJournal();
        const bool saved = (writable_ || reopenForWriting(waits_.quit)) && commitHeld(waits_.quit);
        if (!saved) reportHeldAtClose();
    }
    closed_ = true;
    held_.clear();  // lets go of the journals; what they hold is read at the next start
    closeFile();
    return !lost_;
}

void PrefsStore::reportHeldAtClose() {
    std::string kept, lost, where;
    for (const Held& h : held_) {
        const size_t onDisk = h.journal && h.journal->onDisk() ? h.journal->written() : 0;
        for (size_t i = h.from; i < h.changes.size(); ++i) {
            std::string& list = i < onDisk ? kept : lost;
            list += (list.empty() ? "" : ", ") + describe(h.changes[i]);
        }
        if (onDisk > h.from) where += (where.empty() ? "" : ", ") + h.journal->path().string();
    }
    std::string line = "prefs: could not save before closing (" + lastError_ + ")";
    if (!kept.empty()) line += "; kept " + kept + " in " + where + " for the next start";
    if (!lost.empty()) line += "; lost " + lost;
    log_(line);
    lost_ = lost_ || !lost.empty();
}

}  // namespace rs::engine
