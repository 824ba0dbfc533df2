/*
 * Checks a store of named integers kept in an SQLite file, from opening and validating the file to
 * what is still there after a failure. The fixture gives each test a fresh folder and collects the
 * store's log lines, which many tests count, since a quiet log is part of the expected result.
 * Helpers with a plain SQLite connection play another program: they make foreign files, read back
 * what was really committed and hold locks from a child process. Other children drop their rights
 * or get killed in mid-write. Stores must be closed before a test reopens or alters their file.
 */
#include "engine/stores/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using rs::engine::PrefsStore;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates first, so nothing of a longer earlier file stays behind the new bytes.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares a file's bytes without printing them (a database is mostly binary).
::testing::AssertionResult hasBytes(const fs::path& p, const std::string& want) {
    // A missing file is reported as such, because readBytes would return an empty string for it,
    // just as for an empty file.
    if (!fs::exists(p)) return ::testing::AssertionFailure() << p << " does not exist";
    const std::string got = readBytes(p);
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << p << " holds " << got.size() << " bytes, not the " << want.size() << " expected";
}

// Runs SQL on a file with a plain connection, as another program would.
void rawExec(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message is copied before SQLite's buffer is freed, and the connection is closed before
    // the check, so a failing statement leaves neither of them open.
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Gives the name a rejected file is moved to: prefs.db with n = 1 becomes prefs.db.corrupt-1. The
// += appends to the file name, where / would start a new path part.
fs::path corrupt(const fs::path& p, int n) {
    fs::path out = p;
    out += ".corrupt-" + std::to_string(n);
    return out;
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so tmpl must be a writable string, and it
        // holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
        dir = tmpl;
        file = dir / "prefs.db";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing out of the teardown.
        fs::remove_all(dir, ec);
    }

    std::unique_ptr<PrefsStore> open() {
        // The log callback writes into the fixture, and a store may still log while it closes, so
        // no store may outlive the test object.
        return PrefsStore::open(file, [this](std::string_view line) { logs.emplace_back(line); });
    }

    fs::path dir, file;
    std::vector<std::string> logs;
};

TEST_F(PrefsStoreTest, ValuesSurviveReopenAndParentDirectoriesAreMade) {
    file = dir / "a" / "b" / "prefs.db";
    {
        auto store = open();
        EXPECT_TRUE(store->persistent());
        store->set("volume", 7);
        store->set("sensitivity", -3);
        store->set("max", INT_MAX);
        store->set("min", INT_MIN);
    }
    auto store = open();
    EXPECT_EQ(store->get("volume"), 7);
    EXPECT_EQ(store->get("sensitivity"), -3);
    EXPECT_EQ(store->get("max"), INT_MAX);
    EXPECT_EQ(store->get("min"), INT_MIN);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(PrefsStoreTest, SqlitesOwnTablesAreNoForeignSchema) {
    // The temporary store is closed at the end of this statement, before the plain connection
    // opens the same file.
    open()->set("volume", 4);
    rawExec(file, "ANALYZE");  // adds sqlite_stat1, as PRAGMA optimize may
    EXPECT_EQ(open()->get("volume"), 4);
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(PrefsStoreTest, MissingKeyHasNothingAndGetsTheFallback) {
    auto store = open();
    EXPECT_FALSE(store->has("nope"));
    EXPECT_EQ(store->get("nope"), 0);
    EXPECT_EQ(store->get("nope", 42), 42);
    store->set("yes", 0);
    EXPECT_TRUE(store->has("yes"));
    // A stored 0 is a value like any other and must not be mistaken for a missing key, which would
    // give 42.
    EXPECT_EQ(store->get("yes", 42), 0);
    EXPECT_FALSE(store->has("nope"));
    EXPECT_TRUE(logs.empty());
}

TEST_F(PrefsStoreTest, SetOverwrites) {
    {
        auto store = open();
        store->set("k", 1);
        store->set("k", 2);
        EXPECT_EQ(store->get("k"), 2);
    }
    EXPECT_EQ(open()->get("k"), 2);
    EXPECT_TRUE(logs.empty());
}

TEST_F(PrefsStoreTest, KeysThatLookLikeSqlArePlainKeys) {
    // Quotes and comment marks would break a statement built from text, while % and _ would match
    // other keys in a LIKE search. The explicit length of 10 keeps the zero byte inside its key,
    // which must stay distinct from the plain "nul" after it. Each key gets 100 plus its index, so
    // a mix-up shows as a wrong number.
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --",
        "it's",
        "\"quoted\"",
        "a' OR '1'='1",
        "%",
        "_",
        "",
        "line\nbreak",
        std::string("nul\0inside", 10),
        "nul",
    };
    {
        auto store = open();
        for (size_t i = 0; i < keys.size(); ++i) store->set(keys[i], static_cast<int>(i) + 100);
    }
    auto store = open();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store->has(keys[i])) << i;
        EXPECT_EQ(store->get(keys[i], -1), static_cast<int>(i) + 100) << i;
    }
    EXPECT_FALSE(store->has("'"));
    // Parts of stored keys must not be found: "a" only begins a longer key.
    EXPECT_FALSE(store->has("a"));
    EXPECT_TRUE(logs.empty()) << logs.front();
    EXPECT_FALSE(fs::exists(corrupt(file, 1)));
}

// Each maker leaves at `file` something that must not be used as the store.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* why;  // a word of the log line's reason
};

// The rows go from files that are no database, through wrong or damaged tables, to sound tables
// with one unusable value. The text at the end of each row must appear in the log, so a file
// refused for the wrong reason fails the test too.
const BadFile kBadFiles[] = {
    {"garbage bytes",
     [](const fs::path& p) {
         std::string bytes;
         // A fixed pattern gives the same bytes on each run. The first are 0 and 7919 % 251 = 138,
         // so the file does not begin with SQLite's header.
         for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
         writeBytes(p, bytes);
     },
     "not an SQLite database"},
    {"text that is no database",
     [](const fs::path& p) { writeBytes(p, "volume=7\nsensitivity=3\n"); },
     "not an SQLite database"},
    {"SQLite header, garbage after it",
     [](const fs::path& p) {
         // The length of 16 keeps the closing zero byte, which belongs to SQLite's header. A look
         // at the header alone would accept this file.
         writeBytes(p, std::string("SQLite format 3\0", 16) + std::string(200, '\x7f'));
     },
     "not a database"},
    {"prefs table with other columns",
     [](const fs::path& p) { rawExec(p, "CREATE TABLE prefs(name TEXT, amount REAL)"); },
     "prefs table"},
    {"prefs table without NOT NULL",
     [](const fs::path& p) {
         // Names and types are as in the good tables below, and only the NOT NULL is missing, so
         // the check must look at constraints as well.
         rawExec(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER)");
     },
     "prefs table"},
    {"another program's database",
     [](const fs::path& p) { rawExec(p, "CREATE TABLE scores(who TEXT, points INTEGER)"); },
     "foreign"},
    {"truncated database",
     [](const fs::path& p) {
         {
             // The store is closed by the inner scope before the file is measured and cut, so that
             // no open connection can still write to it.
             auto store = PrefsStore::open(p, nullptr);
             for (int i = 0; i < 3000; ++i) store->set("key-" + std::to_string(i), i);
         }
         // Half of the file must still contain its beginning and yet lack pages that the table
         // needs. A file of a page or two could not show that.
         ASSERT_GT(fs::file_size(p), 4u * 4096);
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     "malformed"},
    {"text value",
     [](const fs::path& p) {
         // SQLite lets an INTEGER column hold text that is no number, so the table's definition is
         // right here and the fault shows only in the rows.
         rawExec(p,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('volume', 7), ('name', 'loud')");
     },
     "\"name\""},
    {"value out of 32-bit range",
     [](const fs::path& p) {
         // 5000000000 fits SQLite's 64-bit integers but is above INT_MAX, 2147483647, so it could
         // not be returned as an int.
         rawExec(p,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('volume', 7), ('big', 5000000000)");
     },
     "range"},
    {"real value",
     [](const fs::path& p) {
         // 0.5 cannot become an integer without loss, so SQLite keeps it as a real even in an
         // INTEGER column.
         rawExec(p,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('volume', 7), ('half', 0.5)");
     },
     "real"},
};

TEST_F(PrefsStoreTest, BadFilesAreMovedAsideAndAFreshStoreIsMade) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // Each row starts with an empty folder and log. Otherwise the file moved aside for the row
        // before would push this one to a higher number.
        fs::remove_all(dir);
        fs::create_directories(dir);
        logs.clear();
        bad.make(file);
        // Taken before the store opens, to show later that the move changed no byte.
        const std::string original = readBytes(file);
        ASSERT_FALSE(original.empty());

        auto store = open();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(file.string()), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(corrupt(file, 1).string()), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(bad.why), std::string::npos) << logs[0];
        EXPECT_TRUE(hasBytes(corrupt(file, 1), original));

        EXPECT_TRUE(store->persistent());
        // The last three rows hold a good "volume" of 7. It must not be carried over: one bad
        // value rejects the whole file.
        EXPECT_FALSE(store->has("volume"));
        store->set("volume", 9);
        EXPECT_EQ(store->get("volume"), 9);
        // Closing and reopening shows that the replacement passes the same checks: no log line and
        // no second move.
        store.reset();
        logs.clear();
        EXPECT_EQ(open()->get("volume"), 9);
        EXPECT_TRUE(logs.empty()) << logs.front();
        EXPECT_FALSE(fs::exists(corrupt(file, 2)));
    }
}

TEST_F(PrefsStoreTest, ASecondCorruptionGoesToTheNextFreeNumber) {
    writeBytes(file, "first garbage");
    // The returned store is dropped at once. It leaves a fresh database at the path, which the
    // next garbage then overwrites.
    open();
    ASSERT_TRUE(hasBytes(corrupt(file, 1), "first garbage"));
    writeBytes(file, "second garbage");
    auto store = open();
    EXPECT_TRUE(hasBytes(corrupt(file, 1), "first garbage"));
    EXPECT_TRUE(hasBytes(corrupt(file, 2), "second garbage"));
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[1].find(corrupt(file, 2).string()), std::string::npos) << logs[1];
    store->set("k", 1);
    EXPECT_EQ(store->get("k"), 1);
}

TEST_F(PrefsStoreTest, SiblingsMoveWithTheirFile) {
    writeBytes(file, "garbage");
    // SQLite keeps its write-ahead log and shared memory beside the database under these suffixes.
    // Left behind, they would sit next to the new file and could be taken for its own.
    fs::path wal = file, shm = file;
    wal += "-wal";
    shm += "-shm";
    writeBytes(wal, "wal bytes");
    writeBytes(shm, "shm bytes");
    // A name taken by an earlier move, even by a sibling only, is not reused.
    fs::path taken = corrupt(file, 1);
    // Only prefs.db.corrupt-1-wal exists, not prefs.db.corrupt-1, yet the number counts as used:
    // moving there would overwrite the older sibling.
    taken += "-wal";
    writeBytes(taken, "older");

    auto store = open();
    fs::path moved = corrupt(file, 2);
    EXPECT_TRUE(hasBytes(moved, "garbage"));
    EXPECT_TRUE(hasBytes(fs::path(moved.string() + "-wal"), "wal bytes"));
    EXPECT_TRUE(hasBytes(fs::path(moved.string() + "-shm"), "shm bytes"));
    EXPECT_TRUE(hasBytes(taken, "older"));
    EXPECT_FALSE(fs::exists(corrupt(file, 1)));
    store->set("k", 3);
    EXPECT_EQ(store->get("k"), 3);
}

// Runs `body` in a child process that may not write files it does not own: as root (where
// permission bits stop nothing) the child drops to the unprivileged user first. Returns what the
// body returned, or nothing when the child could not drop its privileges.
std::optional<std::string> asUnprivileged(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        // The group goes before the user, since a process that has given up root may no longer
        // change its group.
        if (::geteuid() == 0 &&
            (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)) {
            ::_exit(3);
        }
        const std::string out = body();
        // The child answers through the pipe, as its memory is not shared with the parent. A short
        // write ends in a nonzero exit code, so a cut-off answer is not taken for a whole one.
        ssize_t n = ::write(fds[1], out.data(), out.size());
        ::_exit(n == static_cast<ssize_t>(out.size()) ? 0 : 4);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    // Reads to the end before waiting for the child. The other way round, an answer larger than
    // the pipe's buffer would leave the child stuck in write and the parent stuck in waitpid. The
    // end arrives only because the parent has closed its own writing side.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Any end other than exit code 0, a crash included, counts as no answer.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// Opens the store in an unprivileged child and reports, one item a line: persistent or not, the
// stored Tommy, Tommy after a set of 590 in the same run, then the log lines.
std::optional<std::string> openAsUnprivileged(const fs::path& file) {
    return asUnprivileged([&file] {
        std::string out;
        // The callback holds a reference to out, which is declared before the store and so
        // outlives it.
        auto store = PrefsStore::open(file, [&out](std::string_view l) {
            out += "log: ";
            out += l;
            out += "\n";
        });
        std::string head = std::string(store->persistent() ? "persistent" : "not persistent") +
                           "\nTommy " + std::to_string(store->get("Tommy", -1));
        store->set("Tommy", 590);
        head += "\nafter a set " + std::to_string(store->get("Tommy", -1)) + "\n";
        // The text is put together while the store is still open, so a line logged on closing
        // would not be in it.
        return head + out;
    });
}

TEST_F(PrefsStoreTest, AReadOnlyFileIsReadAndLeftWhereItIsWhileThisRunsChangesStayInMemory) {
    for (mode_t folder : {0777, 0555}) {
        SCOPED_TRACE(folder == 0777 ? "in a writable folder" : "in a read-only folder");
        // Gives back the write permission that the read-only round takes away, because the
        // folder's content could not be removed without it.
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        fs::remove_all(dir);
        fs::create_directories(dir);
        open()->set("Tommy", 500);
        ASSERT_FALSE(fs::exists(dir / "prefs.db-wal")) << "a clean close leaves the file alone";
        // The comparison below needs the bytes of a closed database, with no write-ahead log still
        // holding part of the data.
        const std::string original = readBytes(file);
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        ASSERT_EQ(::chmod(dir.c_str(), folder), 0);

        auto report = openAsUnprivileged(file);
        if (!report) GTEST_SKIP() << "cannot run a child without the right to write the file";
        // Cuts the report at its first log line, leaving the three lines of values: 500 read from
        // the file, then 590 from memory.
        EXPECT_EQ(report->substr(0, report->find("log: ")),
                  "not persistent\nTommy 500\nafter a set 590\n");
        EXPECT_NE(report->find("log: prefs: " + file.string() + " is read-only"), std::string::npos)
            << *report;
        EXPECT_NE(report->find("will not be kept"), std::string::npos) << *report;
        // Searches again from one character after the first hit, so any second log line would be
        // found.
        EXPECT_EQ(report->find("log: ", report->find("log: ") + 1), std::string::npos)
            << "one line only:\n"
            << *report;
        EXPECT_TRUE(hasBytes(file, original));
        // A -shm made now would keep the file's mode and block the writes of later runs.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        logs.clear();
        // With the rights restored, the store must read 500 and not the child's 590, and a new
        // value must go straight to the file with nothing held back.
        auto store = open();
        EXPECT_EQ(store->get("Tommy"), 500);
        store->set("Tommy", 600);
        EXPECT_EQ(store->pendingCount(), 0u);
        EXPECT_TRUE(logs.empty()) << logs.front();
    }
}

TEST_F(PrefsStoreTest, AReadOnlyFileThatFailsTheChecksIsStillMovedAside) {
    rawExec(file, "CREATE TABLE scores(who TEXT, points INTEGER)");
    const std::string original = readBytes(file);
    // Moving a file needs write permission on its folder, not on the file. mkdtemp makes the
    // folder for its owner alone, so it is opened up here for a child that runs as another user.
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    auto report = openAsUnprivileged(file);
    if (!report) GTEST_SKIP() << "cannot run a child without the right to write the file";
    EXPECT_NE(report->find("foreign"), std::string::npos) << *report;
    // Finding the text at position 0 means the report starts with it, so "not persistent" does not
    // pass.
    EXPECT_TRUE(report->rfind("persistent\n", 0) == 0) << *report;
    EXPECT_TRUE(hasBytes(corrupt(file, 1), original));
}

TEST_F(PrefsStoreTest, AFileThatCannotBeReadIsLeftWhereItIs) {
    writeBytes(file, "secret");
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    auto report = openAsUnprivileged(file);
    if (!report) GTEST_SKIP() << "cannot run a child without the right to read the file";
    // Nothing could be read, so Tommy has the fallback of -1, yet a set still works in memory for
    // this run.
    EXPECT_TRUE(report->rfind("not persistent\nTommy -1\nafter a set 590\n", 0) == 0) << *report;
    EXPECT_NE(report->find("left it untouched"), std::string::npos) << *report;
    EXPECT_TRUE(hasBytes(file, "secret"));
    EXPECT_FALSE(fs::exists(corrupt(file, 1)));
}

TEST_F(PrefsStoreTest, FallsBackToMemoryWhenNoFileCanBeMade) {
    // A plain file in the place of a folder stops root too, which permission bits would not do.
    writeBytes(dir / "blocker", "a file where a directory should be");
    file = dir / "blocker" / "prefs.db";
    auto store = open();
    EXPECT_FALSE(store->persistent());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("not persist"), std::string::npos) << logs[0];
    store->set("k", 5);
    EXPECT_TRUE(store->has("k"));
    EXPECT_EQ(store->get("k"), 5);
}

// Another program holding the file's lock: a child process opens the file with plain SQLite,
// runs `sql` (which takes the lock), tells the parent, and ends its transaction after `holdMs`.
class LockHolder {
public:
    // Returns once the child either holds the lock or has failed. The child sends one byte after
    // its SQL has succeeded, and read blocks until then. If the child exits early, the pipe closes
    // without a byte and locked() stays false.
    LockHolder(const fs::path& file, const char* sql, int holdMs) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            sqlite3* db = nullptr;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) ::_exit(2);
            // The SQL must leave a transaction open, because the lock lasts until the COMMIT
            // below.
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(3);
            if (::write(fds[1], "L", 1) != 1) ::_exit(4);
            ::usleep(static_cast<useconds_t>(holdMs) * 1000);
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(5);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(fds[1]);
        char c = 0;
        locked_ = pid_ > 0 && ::read(fds[0], &c, 1) == 1;
        ::close(fds[0]);
    }
    // Waits for the child, so that neither the process nor its lock lasts beyond the object.
    ~LockHolder() { release(); }
    bool locked() const { return locked_; }
    // Asks without blocking, so a test can go on working while the lock is held. It keeps the exit
    // status for a later release().
    bool done() {
        if (pid_ <= 0) return true;
        if (::waitpid(pid_, &status_, WNOHANG) != pid_) return false;
        pid_ = 0;
        return true;
    }
    // Waits for the child; true when it held and released the lock as asked.
    bool release() {
        // A child already collected by done() has pid_ 0 and is not waited for again, and the
        // stored status still gives the answer.
        if (pid_ > 0 && ::waitpid(pid_, &status_, 0) == pid_) pid_ = 0;
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

private:
    pid_t pid_ = -1;
    // -1 does not read as a normal exit, so release() returns false if no child was ever
    // collected.
    int status_ = -1;
    bool locked_ = false;
};

// Reads over a connection of its own, so it sees only what has been committed, never a value the
// store still holds back. INT_MIN stands for a missing key or a failed read.
int rawGet(const fs::path& p, const char* key) {
    sqlite3* db = nullptr;
    int value = INT_MIN;
    if (sqlite3_open(p.c_str(), &db) == SQLITE_OK) {
        // Waits up to five seconds for a lock, so a short overlap with another connection is not
        // taken for a missing value.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// Short waits, so that a lock of a second outlasts each of them.
constexpr PrefsStore::Waits kShortWaits{200, 10000, 10, 3000};

TEST_F(PrefsStoreTest, OpenWaitsForALockHeldLongerThanTheBusyTimeoutAndReadsTheFile) {
    // Made by another program, so not in WAL mode: its exclusive lock stops readers too.
    rawExec(file,
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
            "INSERT INTO prefs VALUES('Tommy', 500)");
    // The update changes no value but makes the transaction a writing one. The child commits after
    // 1000 ms.
    LockHolder other(file, "BEGIN EXCLUSIVE; UPDATE prefs SET value = value", 1000);
    ASSERT_TRUE(other.locked());

    auto store = PrefsStore::open(
        file, [this](std::string_view line) { logs.emplace_back(line); }, kShortWaits);
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->get("Tommy"), 500);
    // True only if the child ended its transaction without an error, so the store's waiting did
    // not disturb the other program.
    EXPECT_TRUE(other.release());
    // One line when the lock is met and one when the file could be read after all.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("locked"), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("could be read"), std::string::npos) << logs[1];
    store->set("Tommy", 590);
    // The store is still open, so finding 590 here shows that the set was committed at once.
    EXPECT_EQ(rawGet(file, "Tommy"), 590);
    EXPECT_FALSE(fs::exists(corrupt(file, 1)));
}

TEST_F(PrefsStoreTest, ASetBlockedByAnotherProgramIsHeldBackAndCommittedOnceTheLockGoes) {
    auto store = PrefsStore::open(
        file, [this](std::string_view line) { logs.emplace_back(line); }, kShortWaits);
    // Commits a first value, so the table exists and the file holds 500 before the lock is taken.
    store->set("Tommy", 500);
    LockHolder other(file, "BEGIN IMMEDIATE", 1000);
    ASSERT_TRUE(other.locked());

    store->set("Tommy", 590);  // the reward of an advertisement
    store->set("Grenade", 3);
    // Two keys wait for the file, while get() and has() already answer with the new values.
    EXPECT_EQ(store->pendingCount(), 2u);
    EXPECT_EQ(store->get("Tommy"), 590) << "reads see what is held back";
    EXPECT_TRUE(store->has("Grenade"));
    ASSERT_EQ(logs.size(), 1u) << "one line for the spell, not one per set";
    EXPECT_NE(logs[0].find("\"Tommy\" = 590"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("database is locked"), std::string::npos) << logs[0];

    int frames = 0;
    while (!other.done()) {
        store->retryPending();  // what the engine does every frame
        ++frames;
        ::usleep(16000);
    }
    // A lock of 1000 ms at 16 ms a pass leaves room for about 60 passes. Retries that blocked for
    // 100 ms each would manage only 8 or 9, so more than 10 shows that a retry does not hold up
    // the frame.
    EXPECT_GT(frames, 10);
    // The last retry in the loop may have come just before the lock went, so one more is needed.
    store->retryPending();
    EXPECT_EQ(store->pendingCount(), 0u);
    EXPECT_EQ(rawGet(file, "Tommy"), 590);
    EXPECT_EQ(rawGet(file, "Grenade"), 3);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[1].find("saved 2 held-back values"), std::string::npos) << logs[1];
}

TEST_F(PrefsStoreTest, ValuesHeldBackAtQuitAreCommittedWhenTheStoreCloses) {
    auto store = PrefsStore::open(
        file, [this](std::string_view line) { logs.emplace_back(line); }, kShortWaits);
    store->set("Tommy", 500);
    LockHolder other(file, "BEGIN IMMEDIATE", 800);
    ASSERT_TRUE(other.locked());
    store->set("Tommy", 590);
    ASSERT_EQ(store->pendingCount(), 1u);
    // The lock of 800 ms is still held when closing begins, so the destructor itself has to wait
    // and then commit.
    store.reset();  // waits out the lock, up to the quit wait
    EXPECT_TRUE(other.release());
    EXPECT_EQ(rawGet(file, "Tommy"), 590);
    EXPECT_EQ(logs.back().find("lost"), std::string::npos) << logs.back();
}

TEST_F(PrefsStoreTest, ValuesStillHeldBackAfterTheQuitWaitAreNamedInTheLog) {
    PrefsStore::Waits waits = kShortWaits;
    // 100 ms is far shorter than the lock of 1000 ms, so closing must give up.
    waits.quit = 100;
    auto store = PrefsStore::open(
        file, [this](std::string_view line) { logs.emplace_back(line); }, waits);
    store->set("Tommy", 500);
    LockHolder other(file, "BEGIN IMMEDIATE", 1000);
    ASSERT_TRUE(other.locked());
    store->set("Tommy", 590);
    store.reset();
    // Waits for the child first, so the file is read after its lock has gone.
    EXPECT_TRUE(other.release());
    EXPECT_EQ(rawGet(file, "Tommy"), 500);
    // With the value gone from the file and the store closed, the log is the only place left that
    // tells which key and number were lost.
    EXPECT_NE(logs.back().find("lost \"Tommy\" = 590"), std::string::npos) << logs.back();
}

TEST(PrefsStoreInTheEngine, EveryFrameRetriesWhatALockHeldBackAndQuitFlushesTheRest) {
    // Declared outside the engine's scope, so the folder is still there when the file is read
    // after the engine has gone.
    rs::test::TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    {
        rs::test::TestEngine t(1, file);
        rs::prefs::set("Tommy", 500);
        {
            LockHolder other(file, "BEGIN IMMEDIATE", 500);
            ASSERT_TRUE(other.locked());
            rs::prefs::set("Tommy", 590);
            EXPECT_EQ(rs::prefs::get("Tommy"), 590);
            // Runs whole frames and never calls the store's retry directly, so the value can reach
            // the file only through the engine's own loop.
            while (!other.done()) {
                t.frames(1);
                ::usleep(16000);
            }
            t.frames(1);
            EXPECT_EQ(t.engine().prefs().pendingCount(), 0u);
            EXPECT_EQ(rawGet(file, "Tommy"), 590);
        }
        // Declared after the engine, so it is destroyed first: its destructor waits until the lock
        // is released, and the engine's closing then writes the held-back value.
        LockHolder other(file, "BEGIN IMMEDIATE", 500);
        ASSERT_TRUE(other.locked());
        rs::prefs::set("Grenade", 4);
        t.frames(1);
        EXPECT_EQ(t.engine().prefs().pendingCount(), 1u);
    }  // the engine goes, as at quit
    EXPECT_EQ(rawGet(file, "Grenade"), 4);
}

TEST(PrefsStoreDefaultPath, FollowsXdgThenHomeThenWorkingDirectory) {
    // Saves a variable and restores it at the end of the test, also after a failed check. The
    // optional tells a variable that was unset from one that was empty. The value is copied into a
    // string because a later setenv may overwrite what getenv points to.
    struct Env {
        std::string name;
        std::optional<std::string> saved;
        explicit Env(std::string n) : name(std::move(n)) {
            if (const char* v = std::getenv(name.c_str())) saved = v;
        }
        ~Env() {
            if (saved)
                ::setenv(name.c_str(), saved->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    } xdg("XDG_DATA_HOME"), home("HOME");

    ::setenv("XDG_DATA_HOME", "/xdg", 1);
    ::setenv("HOME", "/home/p", 1);
    EXPECT_EQ(PrefsStore::defaultPath(), fs::path("/xdg/railstrike/prefs.db"));
    EXPECT_EQ(PrefsStore::defaultPath("other"), fs::path("/xdg/other/prefs.db"));
    ::setenv("XDG_DATA_HOME", "relative/xdg", 1);
    // A relative or empty XDG_DATA_HOME is treated as if it were unset, and the path falls back to
    // HOME.
    EXPECT_EQ(PrefsStore::defaultPath(), fs::path("/home/p/.local/share/railstrike/prefs.db"));
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(PrefsStore::defaultPath(), fs::path("/home/p/.local/share/railstrike/prefs.db"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PrefsStore::defaultPath(), fs::path("/home/p/.local/share/railstrike/prefs.db"));
    ::unsetenv("HOME");
    EXPECT_EQ(PrefsStore::defaultPath(), fs::path("./railstrike-prefs.db"));
}

// A child writes k<i> = i and reports each i once set() has returned; it is killed mid-stream.
// Everything it reported must be in the file, and the file must open clean.
TEST_F(PrefsStoreTest, CommittedValuesSurviveSigkill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Only the store, write and _exit here: no gtest, no exit handlers.
        ::close(fds[0]);
        bool failed = false;
        // Any log line counts as a failure, so the child stops before it reports a value that was
        // only held back.
        auto store = PrefsStore::open(file, [&failed](std::string_view) { failed = true; });
        if (failed) ::_exit(2);
        char key[32];
        // Far more values than the 2000 after which the parent kills it, so the signal normally
        // arrives in the middle of the writing.
        for (int i = 0; i < 100000; ++i) {
            std::snprintf(key, sizeof key, "k%d", i);
            store->set(key, i);
            if (failed) ::_exit(3);
            // Reported only after set() has returned, so the file may be ahead of the reports but
            // must never be behind them.
            if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(fds[1]);

    int reported = 0, last = -1;
    std::string pending;
    bool killed = false;
    for (;;) {
        char buf[4096];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EOF: the child is gone and everything it wrote has been read
        pending.append(buf, static_cast<size_t>(n));
        // A read may end inside a number: of 10 bytes, two ints are taken and 2 bytes wait for the
        // next read. memcpy is used because the text buffer need not be aligned for an int.
        while (pending.size() >= sizeof(int)) {
            int i;
            std::memcpy(&i, pending.data(), sizeof i);
            pending.erase(0, sizeof i);
            EXPECT_EQ(i, last + 1);
            last = i;
            ++reported;
        }
        // Reading goes on after the kill, since the pipe may still hold reports and those values
        // must be checked as well.
        if (!killed && reported >= 2000) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (killed) {
        // A child that had written all its values before the signal came ends normally, which is
        // just as good here.
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    } else {
        FAIL() << "the child stopped after " << reported << " values, status " << status;
    }
    ASSERT_GE(reported, 2000);
    std::printf("child reported %d committed values before SIGKILL\n", reported);

    auto store = open();
    EXPECT_TRUE(logs.empty()) << logs.front();
    EXPECT_TRUE(store->persistent());
    EXPECT_FALSE(fs::exists(corrupt(file, 1)));
    char key[32];
    // Goes up to the last reported number. The one after it may also be in the file, saved but not
    // yet reported, and is left unchecked.
    for (int i = 0; i <= last; ++i) {
        std::snprintf(key, sizeof key, "k%d", i);
        ASSERT_EQ(store->get(key, -1), i) << key;
    }
    // The recovered file must accept new values too, not just be readable.
    store->set("after", 1);
    EXPECT_EQ(store->get("after"), 1);
    EXPECT_TRUE(logs.empty()) << logs.front();
}

}  // namespace
