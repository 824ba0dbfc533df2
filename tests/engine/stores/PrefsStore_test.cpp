/*
 * Drives an SQLite-backed store of integer values through real files, real locks and real child
 * processes, and checks both what the store answers and what lands on disk. Most tests follow one
 * path: prepare or damage the file at `file`, open the store, change something, close it, then
 * open it again or read the file over a separate connection. Log lines gathered in `logs` serve as
 * evidence too, so tests clear them or count them around the step under test. A change that cannot
 * be committed is expected to stay readable as pending, then be retried, flushed at close, kept in
 * a journal beside the file, or reported as lost. Scopes matter throughout: a store or lock ends
 * where its block ends, and the next step relies on that.
 */
#include "engine/stores/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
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
#include "engine/stores/PrefsFixture.h"
#include "support/TestEngine.h"

namespace {

using namespace rs::test::prefs;

// The inner block destroys the first store before the second one opens, so the values read
// afterwards come from the disk and not from the first object's memory. INT_MAX and INT_MIN are
// the two ends of what a value may be.
TEST_F(PrefsStoreTest, ValuesSurviveReopenAndParentDirectoriesAreMade) {
    // Nothing here creates `a` or `a/b`, so open() has to make both levels before SQLite can
    // create the file.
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
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(PrefsStoreTest, SqlitesOwnTablesAreNoForeignSchema) {
    // The temporary store is destroyed at the end of this statement, so the connection is closed
    // before ANALYZE runs on the file.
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
    // A stored 0 must not be mistaken for a missing key: get("yes", 42) has to give 0, while
    // get("nope", 42) gives 42.
    store->set("yes", 0);
    EXPECT_TRUE(store->has("yes"));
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
    // Reading through a fresh store shows that the second value replaced the first on disk, not
    // just in the open object.
    EXPECT_EQ(open()->get("k"), 2);
    EXPECT_TRUE(logs.empty());
}

TEST_F(PrefsStoreTest, KeysThatLookLikeSqlArePlainKeys) {
    // Each key must come back byte for byte as its own entry. The explicit length of 10 keeps the
    // embedded NUL and what follows; without it the string would end at "nul" and equal the last
    // key. Those two form a pair: entry 8 gets 108 and entry 9 gets 109, so a store that cut keys
    // at the NUL would answer 109 for both.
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
        // Values start at 100 so that none of them equals the default fallback 0 or the -1 used
        // below; a missing key then cannot pass for a stored one.
        for (size_t i = 0; i < keys.size(); ++i) store->set(keys[i], static_cast<int>(i) + 100);
    }
    auto store = open();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store->has(keys[i])) << i;
        EXPECT_EQ(store->get(keys[i], -1), static_cast<int>(i) + 100) << i;
    }
    // These are fragments that would appear as keys if a key were split at its quote, as "a' OR
    // '1'='1" would be into "a".
    EXPECT_FALSE(store->has("'"));
    EXPECT_FALSE(store->has("a"));
    EXPECT_TRUE(logs.empty()) << logs.front();
    EXPECT_FALSE(fs::exists(corrupt(file, 1)));
}

// Each maker leaves at `file` something that must not be used as the store.
struct BadFile {
    const char* name;
    // Runs on a freshly emptied directory, so it has to create the file itself and leave no
    // connection open on it.
    std::function<void(const fs::path&)> make;
    const char* why;  // a word of the log line's reason
};

// The rows go from bytes that are no database, through valid databases with the wrong tables, to
// the right table holding a value that does not fit. `why` has to occur in the single log line,
// which shows that the file was refused for the intended reason and not by some other check.
const BadFile kBadFiles[] = {
    {"garbage bytes",
     [](const fs::path& p) {
         std::string bytes;
         // Gives repeatable bytes without a random source: 0, 138, 25 and so on, as 7919 % 251 is
         // 138 and 276 % 251 is 25. The product stays below 40 million, so it does not overflow an
         // int.
         for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
         writeBytes(p, bytes);
     },
     "not an SQLite database"},
    {"text that is no database",
     [](const fs::path& p) { writeBytes(p, "volume=7\nsensitivity=3\n"); },
     "not an SQLite database"},
    {"SQLite header, garbage after it",
     [](const fs::path& p) {
         // The length 16 takes in the NUL that ends SQLite's header string, so the first 16 bytes
         // are those of a real database. The 200 bytes after it are not, hence a different reason
         // from the two rows above.
         writeBytes(p, std::string("SQLite format 3\0", 16) + std::string(200, '\x7f'));
     },
     "not a database"},
    {"prefs table with other columns",
     [](const fs::path& p) { rawExec(p, "CREATE TABLE prefs(name TEXT, amount REAL)"); },
     "prefs table"},
    {"prefs table without NOT NULL",
     [](const fs::path& p) {
         // Differs from the accepted table by the missing NOT NULL alone, so a check of just the
         // column names and types would let it through.
         rawExec(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER)");
     },
     "prefs table"},
    {"another program's database",
     [](const fs::path& p) { rawExec(p, "CREATE TABLE scores(who TEXT, points INTEGER)"); },
     "foreign"},
    {"truncated database",
     [](const fs::path& p) {
         {
             // The block closes the store before the file is measured and cut, so the rows are in
             // the main file and not in a -wal beside it.
             auto store = PrefsStore::open(p, nullptr);
             for (int i = 0; i < 3000; ++i) store->set("key-" + std::to_string(i), i);
         }
         // The file must span more than four pages of 4096 bytes. Half of it then still begins
         // with a valid header, while pages that the table refers to are gone. A failure here
         // leaves just this lambda, not the test.
         ASSERT_GT(fs::file_size(p), 4u * 4096);
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     "malformed"},
    {"text value",
     [](const fs::path& p) {
         // SQLite lets an INTEGER column hold text that does not look like a number, so 'loud' is
         // stored as text despite the declared type. The schema is right and the fault shows only
         // when the rows are read.
         rawExec(p,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('volume', 7), ('name', 'loud')");
     },
     "\"name\""},
    {"value out of 32-bit range",
     [](const fs::path& p) {
         // SQLite integers have up to 64 bits, so 5000000000 is stored exactly, but it is above
         // INT_MAX, 2147483647, and cannot be returned as an int.
         rawExec(p,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('volume', 7), ('big', 5000000000)");
     },
     "range"},
    {"real value",
     [](const fs::path& p) {
         // 0.5 has no exact integer form, so SQLite keeps it as a real value in the INTEGER
         // column.
         rawExec(p,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                 "INSERT INTO prefs VALUES('volume', 7), ('half', 0.5)");
     },
     "real"},
};

TEST_F(PrefsStoreTest, BadFilesAreMovedAsideAndAFreshStoreIsMade) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // Starts each row from an empty directory; a file moved aside in the previous row would
        // otherwise already occupy number 1.
        fs::remove_all(dir);
        fs::create_directories(dir);
        logs.clear();
        bad.make(file);
        // Taken before the store opens, to prove later that the moved file is the same bytes and
        // was not altered by the attempt to read it.
        const std::string original = readBytes(file);
        ASSERT_FALSE(original.empty());

        auto store = open();
        // Exactly one line is expected per bad file, and it has to name the old path, the new path
        // and the reason.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(file.string()), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(corrupt(file, 1).string()), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(bad.why), std::string::npos) << logs[0];
        EXPECT_TRUE(hasBytes(corrupt(file, 1), original));

        EXPECT_TRUE(store->persistent());
        // Some rows hold a readable 'volume' of 7 beside the bad entry. One bad row condemns the
        // whole file, so that 7 must not be carried over into the fresh store.
        EXPECT_FALSE(store->has("volume"));
        store->set("volume", 9);
        EXPECT_EQ(store->get("volume"), 9);
        // Closes the replacement before it is opened again. The second open must find a good file:
        // value 9, no log line, and nothing moved to number 2.
        store.reset();
        logs.clear();
        EXPECT_EQ(open()->get("volume"), 9);
        EXPECT_TRUE(logs.empty()) << logs.front();
        EXPECT_FALSE(fs::exists(corrupt(file, 2)));
    }
}

TEST_F(PrefsStoreTest, ASecondCorruptionGoesToTheNextFreeNumber) {
    writeBytes(file, "first garbage");
    // The returned store is dropped at once, which leaves a fresh database at `file`. The next
    // write replaces it with garbage again, while number 1 still holds the first garbage.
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
    // The suffix is added with += because / would make it a path component: SQLite's side files
    // are named "prefs.db-wal" and "prefs.db-shm", next to the database.
    fs::path wal = file, shm = file;
    wal += "-wal";
    shm += "-shm";
    writeBytes(wal, "wal bytes");
    writeBytes(shm, "shm bytes");
    // A name taken by an earlier move, even by a sibling only, is not reused.
    fs::path taken = corrupt(file, 1);
    taken += "-wal";
    writeBytes(taken, "older");

    auto store = open();
    // Number 1 is skipped although no main file has that name, because its -wal name is taken.
    // Moving there would overwrite the older sibling or pair it with the wrong database.
    fs::path moved = corrupt(file, 2);
    EXPECT_TRUE(hasBytes(moved, "garbage"));
    EXPECT_TRUE(hasBytes(fs::path(moved.string() + "-wal"), "wal bytes"));
    EXPECT_TRUE(hasBytes(fs::path(moved.string() + "-shm"), "shm bytes"));
    EXPECT_TRUE(hasBytes(taken, "older"));
    EXPECT_FALSE(fs::exists(corrupt(file, 1)));
    store->set("k", 3);
    EXPECT_EQ(store->get("k"), 3);
}

// Opens the store in an unprivileged child and reports, one item a line: persistent or not, the
// stored Tommy, Tommy after a set of 590 in the same run, what closing said, then the log lines.
std::optional<std::string> openAsUnprivileged(const fs::path& file) {
    // An empty result means the child could not be run without privileges, and callers then skip
    // their test. Modes such as 0444 do not stop root, so running the checks as root would prove
    // nothing.
    return asUnprivileged([&file] {
        // Declared before the store, so it outlives the store whose log callback appends to it by
        // reference.
        std::string out;
        auto store = PrefsStore::open(file, [&out](std::string_view l) {
            out += "log: ";
            out += l;
            out += "\n";
        });
        // Read before the set, so this is what opening the file yielded; -1 stands for no value.
        std::string head = std::string(store->persistent() ? "persistent" : "not persistent") +
                           "\nTommy " + std::to_string(store->get("Tommy", -1));
        store->set("Tommy", 590);
        head += "\nafter a set " + std::to_string(store->get("Tommy", -1)) + "\n";
        // Closed by hand rather than by the destructor, because both its answer and the lines it
        // logs belong in the report. The log text goes last, which lets callers compare the fixed
        // part up to the first "log: ".
        head += store->close() ? "nothing lost\n" : "something lost\n";
        return head + out;
    });
}

TEST_F(PrefsStoreTest, AReadOnlyFileIsReadAndLeftAsItIsWhileThisRunsChangesWaitForTheNextStart) {
    struct Case {
        const char* name;
        mode_t folder;
        // With mode 0777 the child may create a journal in the folder although the database is
        // read-only. With 0555 it can create nothing, so the change cannot outlive the run.
        bool journal;  // whether the held-back change can be kept beside the file
    } cases[] = {{"in a writable folder", 0777, true}, {"in a read-only folder", 0555, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        fs::remove_all(dir);
        fs::create_directories(dir);
        open()->set("Tommy", 500);
        // A leftover -wal would hold part of the data outside the file, and the byte comparison
        // below would then not cover the whole store.
        ASSERT_FALSE(fs::exists(dir / "prefs.db-wal")) << "a clean close leaves the file alone";
        const std::string original = readBytes(file);
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.folder), 0);

        auto report = openAsUnprivileged(file);
        if (!report) GTEST_SKIP() << "cannot run a child without the right to write the file";
        // Everything before the first log line is compared exactly: the store is readable with
        // 500, and the set is visible to this run as 590 although it is not in the file. The last
        // word depends on whether a journal could be written.
        EXPECT_EQ(report->substr(0, report->find("log: ")),
                  std::string("not persistent\nTommy 500\nafter a set 590\n") +
                      (c.journal ? "nothing lost\n" : "something lost\n"));
        EXPECT_NE(report->find("log: prefs: " + file.string() + " is read-only"), std::string::npos)
            << *report;
        EXPECT_NE(report->find("held back until it can be written"), std::string::npos) << *report;
        if (c.journal) {
            EXPECT_NE(report->find("kept \"Tommy\" = 590 in "), std::string::npos) << *report;
        } else {
            EXPECT_NE(report->find("cannot keep held-back changes"), std::string::npos) << *report;
            EXPECT_NE(report->find("lost \"Tommy\" = 590"), std::string::npos) << *report;
        }
        EXPECT_TRUE(hasBytes(file, original));
        // A -shm made now would keep the file's mode and block the writes of later runs.
        EXPECT_FALSE(fs::exists(dir / "prefs.db-shm"));
        EXPECT_FALSE(fs::exists(dir / "prefs.db-wal"));
        EXPECT_EQ(journals(dir).size(), c.journal ? 1u : 0u);
        // The modes are put back so that this process can write the file. The next open then takes
        // in the journal, if there is one.
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        logs.clear();
        auto store = open();
        // With a journal the held-back 590 is applied at this open and the journal is removed;
        // without one the file's 500 is what remains.
        EXPECT_EQ(store->get("Tommy"), c.journal ? 590 : 500);
        EXPECT_TRUE(journals(dir).empty());
        store->set("Tommy", 600);
        EXPECT_EQ(store->pendingCount(), 0u);
    }
}

TEST_F(PrefsStoreTest, AReadOnlyFileThatFailsTheChecksIsStillMovedAside) {
    rawExec(file, "CREATE TABLE scores(who TEXT, points INTEGER)");
    const std::string original = readBytes(file);
    // Renaming needs write permission on the folder, not on the file, so a 0444 file in a 0777
    // folder can still be moved aside.
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    auto report = openAsUnprivileged(file);
    if (!report) GTEST_SKIP() << "cannot run a child without the right to write the file";
    EXPECT_NE(report->find("foreign"), std::string::npos) << *report;
    // rfind with position 0 matches only at the start, so this asks whether the report begins with
    // "persistent": the fresh store that took the foreign file's place can be written.
    EXPECT_TRUE(report->rfind("persistent\n", 0) == 0) << *report;
    EXPECT_TRUE(hasBytes(corrupt(file, 1), original));
}

TEST_F(PrefsStoreTest, AFileThatCannotBeReadIsLeftWhereItIs) {
    writeBytes(file, "secret");
    // The folder is writable, so the child could rename the file. It must not: a file that cannot
    // be read has not been shown to be bad.
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    auto report = openAsUnprivileged(file);
    if (!report) GTEST_SKIP() << "cannot run a child without the right to read the file";
    // The unread file gives no value, hence -1, yet the set still works for the length of the run.
    EXPECT_TRUE(report->rfind("not persistent\nTommy -1\nafter a set 590\n", 0) == 0) << *report;
    EXPECT_NE(report->find("left it untouched"), std::string::npos) << *report;
    EXPECT_TRUE(hasBytes(file, "secret"));
    EXPECT_FALSE(fs::exists(corrupt(file, 1)));
}

TEST_F(PrefsStoreTest, FallsBackToMemoryWhenNoFileCanBeMade) {
    // A regular file used as a path component makes directory creation fail for root too, so no
    // unprivileged child is needed here.
    writeBytes(dir / "blocker", "a file where a directory should be");
    file = dir / "blocker" / "prefs.db";
    auto store = open();
    EXPECT_FALSE(store->persistent());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("in memory until the file can be written"), std::string::npos)
        << logs[0];
    store->set("k", 5);
    EXPECT_TRUE(store->has("k"));
    EXPECT_EQ(store->get("k"), 5);
    // The journal would lie in the same impossible folder, so close() has nowhere to put the
    // change and says so. The second call must give the same answer and not report success because
    // nothing is left to do.
    EXPECT_FALSE(store->close()) << "neither the file nor a journal could keep the change";
    EXPECT_NE(logs.back().find("lost \"k\" = 5"), std::string::npos) << allLogs();
    EXPECT_FALSE(store->close()) << "asked again";
}

TEST_F(PrefsStoreTest, OpenWaitsForALockHeldLongerThanTheBusyTimeoutAndReadsTheFile) {
    // Made by another program, so not in WAL mode: its exclusive lock stops readers too.
    rawExec(file,
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
            "INSERT INTO prefs VALUES('Tommy', 500)");
    // The update assigns each value to itself, so the lock is real but the data stays at 500
    // whether or not the transaction is committed.
    LockHolder other(file, "BEGIN EXCLUSIVE; UPDATE prefs SET value = value", 1000);
    ASSERT_TRUE(other.locked());

    auto store = PrefsStore::open(
        file, [this](std::string_view line) { logs.emplace_back(line); }, kShortWaits);
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->get("Tommy"), 500);
    EXPECT_TRUE(other.release());
    // One line tells that the file is locked and one that it could be read after all; the lock
    // must not be taken for damage and get the file moved aside.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("locked"), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("could be read"), std::string::npos) << logs[1];
    store->set("Tommy", 590);
    // Read over a separate connection, so this sees what is committed and not what the store holds
    // in memory.
    EXPECT_EQ(rawGet(file, "Tommy"), 590);
    EXPECT_FALSE(fs::exists(corrupt(file, 1)));
}

TEST_F(PrefsStoreTest, ASetBlockedByAnotherProgramIsHeldBackAndCommittedOnceTheLockGoes) {
    auto store = PrefsStore::open(
        file, [this](std::string_view line) { logs.emplace_back(line); }, kShortWaits);
    store->set("Tommy", 500);
    // BEGIN IMMEDIATE takes the write lock at once. In WAL mode readers go on, so only the store's
    // writes are refused.
    LockHolder other(file, "BEGIN IMMEDIATE", 1000);
    ASSERT_TRUE(other.locked());

    store->set("Tommy", 590);  // the reward of an advertisement
    store->set("Grenade", 3);
    // Two different keys are waiting. Setting a key must not fail or lose its value just because
    // the commit was refused.
    EXPECT_EQ(store->pendingCount(), 2u);
    EXPECT_EQ(store->get("Tommy"), 590) << "reads see what is held back";
    EXPECT_TRUE(store->has("Grenade"));
    ASSERT_EQ(logs.size(), 1u) << "one line for the spell, not one per set";
    EXPECT_NE(logs[0].find("\"Tommy\" = 590"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("database is locked"), std::string::npos) << logs[0];

    while (!other.done()) {
        store->retryPending();  // what the engine does every frame
        ::usleep(16000);
    }
    EXPECT_EQ(store->pendingCount(), 2u);
    // Once the lock has gone, the next try comes within the longest wait between tries.
    for (int frame = 0; frame < 60 && store->pendingCount() > 0; ++frame) {
        store->retryPending();
        ::usleep(16000);
    }
    EXPECT_EQ(store->pendingCount(), 0u);
    EXPECT_EQ(rawGet(file, "Tommy"), 590);
    EXPECT_EQ(rawGet(file, "Grenade"), 3);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[1].find("saved 2 held-back changes"), std::string::npos) << logs[1];
}

TEST_F(PrefsStoreTest, ValuesHeldBackAtQuitAreCommittedWhenTheStoreCloses) {
    auto store = PrefsStore::open(
        file, [this](std::string_view line) { logs.emplace_back(line); }, kShortWaits);
    store->set("Tommy", 500);
    LockHolder other(file, "BEGIN IMMEDIATE", 800);
    ASSERT_TRUE(other.locked());
    store->set("Tommy", 590);
    ASSERT_EQ(store->pendingCount(), 1u);
    // Destroying the store must flush like close() does: the pending 590 is written once the other
    // program lets go.
    store.reset();  // waits out the lock, up to the quit wait
    EXPECT_TRUE(other.release());
    EXPECT_EQ(rawGet(file, "Tommy"), 590);
    EXPECT_EQ(logs.back().find("lost"), std::string::npos) << logs.back();
}

TEST_F(PrefsStoreTest, ChangesStillHeldBackAfterTheQuitWaitAreNamedAndSavedAtTheNextStart) {
    PrefsStore::Waits waits = kShortWaits;
    // Much shorter than the 1000 given to the lock holder, so close() gives up while the lock is
    // still held and has to use the journal.
    waits.quit = 100;
    auto store = open(waits);
    store->set("Tommy", 500);
    LockHolder other(file, "BEGIN IMMEDIATE", 1000);
    ASSERT_TRUE(other.locked());
    store->set("Tommy", 590);
    EXPECT_TRUE(store->close()) << "the journal beside the file keeps it";
    EXPECT_TRUE(other.release());
    // The file still has the old value after the lock has gone, which shows that the change lives
    // in the journal alone until the next open.
    EXPECT_EQ(rawGet(file, "Tommy"), 500);
    EXPECT_NE(logs.back().find("kept \"Tommy\" = 590 in " + file.string() + ".held-"),
              std::string::npos)
        << logs.back();
    EXPECT_NE(logs.back().find("for the next start"), std::string::npos) << logs.back();
    // This open applies the journal. The two checks after it show that the value went into the
    // file itself and that the journal was removed, so it cannot be applied again.
    EXPECT_EQ(open()->get("Tommy"), 590);
    EXPECT_EQ(rawGet(file, "Tommy"), 590);
    EXPECT_TRUE(journals(dir).empty());
}

TEST(PrefsStoreInTheEngine, EveryFrameRetriesWhatALockHeldBackAndQuitFlushesTheRest) {
    rs::test::TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    {
        // From here on the free functions in rs::prefs act on this engine's store, and frames()
        // stands in for the retryPending() calls of the tests above.
        rs::test::TestEngine t(1, file);
        rs::prefs::set("Tommy", 500);
        {
            LockHolder other(file, "BEGIN IMMEDIATE", 500);
            ASSERT_TRUE(other.locked());
            rs::prefs::set("Tommy", 590);
            EXPECT_EQ(rs::prefs::get("Tommy"), 590);
            while (!other.done()) {
                t.frames(1);
                ::usleep(16000);
            }
            // The next try comes within the longest wait between tries (3 s).
            for (int f = 0; f < 4 * 60 && t.engine().prefs().pendingCount() > 0; ++f) {
                t.frames(1);
                ::usleep(16000);
            }
            EXPECT_EQ(t.engine().prefs().pendingCount(), 0u);
            EXPECT_EQ(rawGet(file, "Tommy"), 590);
        }
        // Declared after the engine, so it is destroyed first when the block ends. Grenade is
        // still pending at that point, and the closing engine has to write it.
        LockHolder other(file, "BEGIN IMMEDIATE", 500);
        ASSERT_TRUE(other.locked());
        rs::prefs::set("Grenade", 4);
        t.frames(1);
        EXPECT_EQ(t.engine().prefs().pendingCount(), 1u);
    }  // the engine goes, as at quit
    EXPECT_EQ(rawGet(file, "Grenade"), 4);
}

TEST(PrefsStoreDefaultPath, FollowsXdgThenHomeThenWorkingDirectory) {
    // Puts an environment variable back when the test ends, also when a check fails, so later
    // tests in the same process see the original environment.
    struct Env {
        std::string name;
        std::optional<std::string> saved;
        explicit Env(std::string n) : name(std::move(n)) {
            // The value is copied because the pointer from getenv may become invalid with the next
            // setenv. An empty optional means the variable was not set, which differs from being
            // set to an empty string.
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
    // A relative or empty XDG_DATA_HOME counts as not set, so both fall through to the path under
    // HOME.
    EXPECT_EQ(PrefsStore::defaultPath(), fs::path("/home/p/.local/share/railstrike/prefs.db"));
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(PrefsStore::defaultPath(), fs::path("/home/p/.local/share/railstrike/prefs.db"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PrefsStore::defaultPath(), fs::path("/home/p/.local/share/railstrike/prefs.db"));
    ::unsetenv("HOME");
    // With neither variable left there is no per-user folder, so the program's name moves from the
    // directory into the file name.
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
        // Opened after the fork, in the child, because an SQLite connection must not be carried
        // across one. Any log line counts as a failure; the exit codes 2, 3 and 4 tell a failed
        // open, a failed set and a failed report apart.
        auto store = PrefsStore::open(file, [&failed](std::string_view) { failed = true; });
        if (failed) ::_exit(2);
        char key[32];
        for (int i = 0; i < 100000; ++i) {
            std::snprintf(key, sizeof key, "k%d", i);
            // The order is the point of the test: the number goes into the pipe only after set()
            // has returned, so a reported value is one the store has acknowledged.
            store->set(key, i);
            if (failed) ::_exit(3);
            if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(fds[1]);

    // last starts at -1 so that the first expected number is 0.
    int reported = 0, last = -1;
    std::string pending;
    bool killed = false;
    // The loop ends at EOF, which can come because the parent has closed its own copy of the write
    // end above; with that copy open, read() would block forever after the child's death.
    for (;;) {
        char buf[4096];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EOF: the child is gone and everything it wrote has been read
        pending.append(buf, static_cast<size_t>(n));
        // A read may end inside a number, so bytes are collected and taken in whole ints: of 10
        // bytes with 4-byte ints, two numbers are used and 2 bytes wait for the next read.
        while (pending.size() >= sizeof(int)) {
            int i;
            std::memcpy(&i, pending.data(), sizeof i);
            pending.erase(0, sizeof i);
            EXPECT_EQ(i, last + 1);
            last = i;
            ++reported;
        }
        // Reading goes on after the kill. Numbers already in the pipe were acknowledged as well
        // and must be counted, so `last` can end up well above 1999.
        if (!killed && reported >= 2000) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (killed) {
        // The child may have finished all its writes and left with 0 before the signal arrived;
        // both endings are valid.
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
    // Checks up to the last reported number and no further: one more value may have been committed
    // without its report, and whether it is there is left open.
    for (int i = 0; i <= last; ++i) {
        std::snprintf(key, sizeof key, "k%d", i);
        ASSERT_EQ(store->get(key, -1), i) << key;
    }
    // The file must also accept new writes after the kill, not just be readable.
    store->set("after", 1);
    EXPECT_EQ(store->get("after"), 1);
    EXPECT_TRUE(logs.empty()) << logs.front();
}

// --- Additions ---------------------------------------------------------------------------------

TEST_F(PrefsStoreTest, AnAdditionCountsAMissingKeyAsZeroAndStaysWithinItsBounds) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        // The stored value is brought within the bounds first, then the amount is added, then the
        // sum is bounded. INT_MIN plus 50 with a minimum of 0 therefore gives 0 + 50 = 50, not 0.
        // INT_MAX - 10 plus 50 does not fit an int and has to come out as INT_MAX.
        int amount, min, max, expect;
    } cases[] = {
        {"a missing key", std::nullopt, 50, 0, INT_MAX, 50},
        {"an addition", 30, 50, 0, INT_MAX, 80},
        {"a subtraction", 30, -5, 0, INT_MAX, 25},
        {"a subtraction below the minimum", 3, -5, 0, INT_MAX, 0},
        {"an addition past the maximum", INT_MAX - 10, 50, 0, INT_MAX, INT_MAX},
        {"a stored value below the minimum counts as the minimum", INT_MIN, 50, 0, INT_MAX, 50},
        {"a stored value above the maximum counts as the maximum", 500, 0, 0, 100, 100},
        {"no bounds but those of 32 bits", INT_MIN + 1, -5, INT_MIN, INT_MAX, INT_MIN},
    };
    // The same change committed at once and held back by a lock must come out the same: reads
    // of a held-back change and its commit take different roads.
    for (bool heldBack : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (heldBack ? ", held back" : ""));
            fs::remove_all(dir);
            fs::create_directories(dir);
            // The store takes its time from this clock, so the wait before a retry can be skipped
            // by advancing it instead of sleeping.
            SteppedClock clock;
            auto store = open(kShortWaits, clock.now());
            if (c.stored) store->set("k", *c.stored);
            {
                // Filled only for the held-back round. The lock is taken after the starting value
                // has been stored and dropped at the end of the block, before the retry.
                std::optional<HeldLock> other;
                if (heldBack) other.emplace(file);
                EXPECT_EQ(store->add("k", c.amount, c.min, c.max), c.expect);
                EXPECT_EQ(store->get("k", -1), c.expect);
                EXPECT_TRUE(store->has("k"));
                EXPECT_EQ(store->pendingCount(), heldBack ? 1u : 0u);
            }
            // One second is enough for the next try to be due. In the round without a lock nothing
            // is pending and the steps change nothing.
            clock.advance(std::chrono::seconds(1));
            store->retryPending();
            EXPECT_EQ(store->pendingCount(), 0u);
            EXPECT_EQ(rawGet(file, "k"), c.expect);
        }
    }
}

// Two games buying on one store at the same time: every acknowledged addition is in the file.
TEST_F(PrefsStoreTest, AdditionsOfTwoProcessesOnOneStoreAreAllKept) {
    open()->set("Tommy", 1000);
    constexpr int kEach = 300;
    auto buyer = [this](const char* own) {
        // The inner lambda copies `this` and the pointer to the string literal, so it stays valid
        // after buyer() has returned.
        return [this, own](GameProcess& game) {
            bool closed = false;
            {
                auto store = PrefsStore::open(file, [](std::string_view) {});
                for (int i = 0; i < kEach; ++i) {
                    store->add("Tommy", 1, 0, INT_MAX);
                    // Grenade is never stored before, so it counts as 0, and each subtraction is
                    // held at the minimum: 600 of them still leave 0.
                    store->add("Grenade", -1, 0, INT_MAX);  // a reload of the other kind
                    store->set(own, i);
                }
                closed = store->close();
            }
            game.say(closed ? "nothing lost" : "something lost");
        };
    };
    // Both are started before either is heard, so their writes overlap.
    GameProcess a(buyer("a")), b(buyer("b"));
    EXPECT_EQ(a.hear(), "nothing lost");
    EXPECT_EQ(b.hear(), "nothing lost");
    EXPECT_EQ(a.finish(), 0);
    EXPECT_EQ(b.finish(), 0);
    // 1000 + 2 * 300 = 1600. Reading a value and setting the sum in two separate steps would let
    // one process overwrite the other's addition and end lower.
    EXPECT_EQ(rawGet(file, "Tommy"), 1000 + 2 * kEach);
    EXPECT_EQ(rawGet(file, "Grenade"), 0) << "never below its minimum";
    EXPECT_EQ(rawGet(file, "a"), kEach - 1);
    EXPECT_EQ(rawGet(file, "b"), kEach - 1);
    EXPECT_TRUE(journals(dir).empty());
}

// --- A file that cannot be written ------------------------------------------------------------

// What keeps the store's file from being opened for writing, set up before the game opens it
// and taken away once the game has read the store and bought something.
struct Blocker {
    const char* name;
    bool unprivileged;  // a folder's mode stops only a user who is not root
    std::function<void(const fs::path&dir)> block, unblock;  // by the test
    std::function<void()> blockInGame, unblockInGame;        // by the game, in its process
    bool journal;  // whether the held-back change can be kept beside the file meanwhile
};

// RLIMIT_FSIZE of 0 fails every write to a file with EFBIG, as a full disk fails it with ENOSPC,
// and it stops root as well.
void fillTheDisk() {
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored first because its default action ends the process; ignored, the write
    // returns an error that the store can handle.
    rlimit r;
    ::getrlimit(RLIMIT_FSIZE, &r);
    // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
    // again without privileges.
    r.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &r);
}

// Undoes fillTheDisk() by raising the soft limit back up to the hard one.
void emptyTheDisk() {
    rlimit r;
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = r.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &r);
}

// The journal flag follows from what is blocked. A folder in place of the -wal stops that one
// name, so a journal can still be made; a zero size limit fails writes to every file, and a
// read-only folder admits no new file.
const Blocker kBlockers[] = {
    {"the -wal file cannot be made (a folder has its name)", false,
     [](const fs::path& d) { fs::create_directory(d / "prefs.db-wal"); },
     [](const fs::path& d) { fs::remove(d / "prefs.db-wal"); }, [] {}, [] {}, true},
    {"the disk is full", false, [](const fs::path&) {}, [](const fs::path&) {}, fillTheDisk,
     emptyTheDisk, false},
    {"the folder is read-only", true,
     [](const fs::path& d) {
         // Gives the database mode 0666, so its own mode allows writing and the folder alone is
         // the obstacle.
         fs::permissions(d / "prefs.db", fs::perms::all & ~fs::perms::owner_exec &
                                             ~fs::perms::group_exec & ~fs::perms::others_exec);
         // Amounts to 0555: the database can be found and read, but no -wal, -shm or journal can
         // be created beside it.
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
     },
     [](const fs::path& d) { fs::permissions(d, fs::perms::all); }, [] {}, [] {}, false},
};

// Test and game take turns. The game opens the blocked store, buys, reports and waits; the test
// inspects the folder, removes the obstacle and calls go(); the game then retries, closes and
// reports again. Each hear() must match one say(), in the same order.
TEST_F(PrefsStoreTest, AFileThatCannotBeOpenedForWritingIsReadAndWrittenOnceItCan) {
    for (const Blocker& b : kBlockers) {
        SCOPED_TRACE(b.name);
        ::chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
        fs::create_directories(dir);
        open()->set("Tommy", 500);
        b.block(dir);
        GameProcess game(
            [&](GameProcess& g) {
                // Runs inside the game because a resource limit belongs to a process; set in the
                // test, it would also stop the test's own writes.
                b.blockInGame();
                std::vector<std::string> lines;
                SteppedClock clock;
                bool closed = false;
                {
                    auto store = PrefsStore::open(
                        file, [&lines](std::string_view l) { lines.emplace_back(l); }, kShortWaits,
                        clock.now());
                    const int shown = store->get("Tommy");
                    const int bought = store->add("Tommy", 50, 0, INT_MAX);
                    // Expected as 500 and 550: the old stock is readable and the purchase counts
                    // at once, though neither can be written yet.
                    g.say(std::string(store->persistent() ? "writable" : "not writable") +
                          ", shows " + std::to_string(shown) + ", after a purchase " +
                          std::to_string(bought));
                    g.waitForGo();
                    b.unblockInGame();
                    // Up to ten steps of one second on the stepped clock, so the retries fall due
                    // without any real waiting.
                    for (int i = 0; i < 10 && store->pendingCount() > 0; ++i) {
                        clock.advance(std::chrono::seconds(1));
                        store->retryPending();
                    }
                    g.say("held back " + std::to_string(store->pendingCount()));
                    closed = store->close();
                }
                g.say(closed ? "nothing lost" : "something lost");
                // Sent after the store has closed, so the lines that closing adds are included.
                for (const std::string& l : lines) g.say("log: " + l);
            },
            b.unprivileged);
        const std::string first = game.hear();
        // No first line together with this exit code means the child could not give up its rights.
        // The folder is unblocked before skipping so that it can be cleaned up.
        if (first.empty() && game.finish() == GameProcess::kCannotDropPrivileges) {
            b.unblock(dir);
            GTEST_SKIP() << "cannot run a game without the right to write the folder";
        }
        EXPECT_EQ(first, "not writable, shows 500, after a purchase 550");
        EXPECT_EQ(journals(dir).size(), b.journal ? 1u : 0u);
        b.unblock(dir);
        // The game is still waiting for go(), so removing the obstacle must not have changed the
        // file by itself.
        EXPECT_EQ(rawGet(file, "Tommy"), 500) << "not written while it could not be";
        game.go();
        EXPECT_EQ(game.hear(), "held back 0");
        EXPECT_EQ(game.hear(), "nothing lost");
        std::string log;
        // An empty string marks the end of what the game says.
        for (std::string l = game.hear(); !l.empty(); l = game.hear()) log += l + "\n";
        EXPECT_EQ(game.finish(), 0);
        EXPECT_NE(log.find("cannot open " + file.string() + " for writing"), std::string::npos)
            << log;
        EXPECT_NE(log.find("held back until it can be written"), std::string::npos) << log;
        // Compares two booleans: the complaint about the journal must appear exactly when no
        // journal could be made.
        EXPECT_EQ(log.find("cannot keep held-back changes") != std::string::npos, !b.journal)
            << log;
        EXPECT_NE(log.find("can be written now"), std::string::npos) << log;
        EXPECT_NE(log.find("saved 1 held-back change"), std::string::npos) << log;
        EXPECT_EQ(rawGet(file, "Tommy"), 550);
        EXPECT_TRUE(journals(dir).empty());
    }
}

// Another program (a backup tool, a second game stuck in a transaction) holds the file's lock
// from before the game starts until after it quits.
TEST_F(PrefsStoreTest, ALockHeldForTheWholeRunStillShowsTheStockAndKeepsThePurchase) {
    struct Case {
        const char* name;
        bool wal;  // made by the game, so in WAL mode, where a write lock stops no reader
        const char* lock;
    } cases[] = {
        {"a write lock on the game's store", true,
         "BEGIN IMMEDIATE; UPDATE prefs SET value = value"},
        {"an exclusive lock on a store in rollback mode", false,
         "BEGIN EXCLUSIVE; UPDATE prefs SET value = value"},
    };
    // The waits for reading, opening and quitting are all far below the 2000 given to the lock
    // holder, so the store must give up on each of them while the lock is still held.
    PrefsStore::Waits waits = kShortWaits;
    waits.read = 100;
    waits.openLimit = 300;
    waits.quit = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.wal) {
            open()->set("Tommy", 500);
        } else {
            rawExec(file,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                    "INSERT INTO prefs VALUES('Tommy', 500)");
        }
        LockHolder other(file, c.lock, 2000);
        ASSERT_TRUE(other.locked());
        logs.clear();
        {
            auto store = open(waits);
            // Must hold in both cases, even where the exclusive lock of rollback mode keeps
            // ordinary readers out.
            EXPECT_EQ(store->get("Tommy"), 500) << "the shop shows what is saved";
            EXPECT_EQ(store->add("Tommy", 50, 0, INT_MAX), 550) << "and what was bought";
            EXPECT_EQ(store->get("Tommy"), 550);
            EXPECT_TRUE(store->close()) << allLogs();
        }
        // The journal keeps the amount, "+ 50", and not the result 550. Applied later, it adds to
        // whatever the file holds by then, so a change made by the other program in between is not
        // overwritten.
        EXPECT_NE(logs.back().find("kept \"Tommy\" + 50 in "), std::string::npos) << allLogs();
        EXPECT_TRUE(other.release());
        EXPECT_EQ(rawGet(file, "Tommy"), 500);
        EXPECT_EQ(open()->get("Tommy"), 550) << "the next start saves it";
        // The second open would show 600 if the journal were applied twice.
        EXPECT_EQ(open()->get("Tommy"), 550) << "once";
        EXPECT_TRUE(journals(dir).empty());
        EXPECT_EQ(rowCount(file), 1) << "nothing of the journal is left in the file";
    }
}

TEST_F(PrefsStoreTest, HeldBackChangesAreTriedLessOftenTheLongerTheFailureLasts) {
    SteppedClock clock;
    PrefsStore::Waits waits = kShortWaits;
    waits.retryFirst = 100;
    waits.retryMost = 3000;
    auto store = open(waits, clock.now());
    store->set("Tommy", 500);
    // The cast to milliseconds below drops the fraction, so a frame moves the clock by 16 ms and
    // 3600 frames by 57.6 s. No real time passes.
    const auto frame = std::chrono::microseconds(16667);
    {
        HeldLock other(file);
        ASSERT_TRUE(other.held());
        store->add("Tommy", 50, 0, INT_MAX);
        for (int f = 0; f < 60 * 60; ++f) {  // a minute of frames
            clock.advance(std::chrono::duration_cast<std::chrono::milliseconds>(frame));
            store->retryPending();
        }
        // A try every frame would be 3600; waits doubling from 0.1 s to 3 s make 24.
        EXPECT_LE(store->retries(), 30u);
        EXPECT_GE(store->retries(), 18u) << "it keeps trying all the while";
        EXPECT_EQ(store->pendingCount(), 1u);
    }
    int frames = 0;
    // The lock went at the end of the block while the clock stood still, so these frames measure
    // the time from its release to the successful try. The frame limit ends the loop if no try
    // succeeds.
    while (store->pendingCount() > 0 && frames++ < 3 * 60 + 1) {
        clock.advance(std::chrono::duration_cast<std::chrono::milliseconds>(frame));
        store->retryPending();
    }
    EXPECT_EQ(store->pendingCount(), 0u) << "saved within the longest wait of the lock going";
    EXPECT_EQ(rawGet(file, "Tommy"), 550);
}

TEST(PrefsStoreInTheEngine, ClosingTellsWhetherAChangeOfTheRunWasLost) {
    struct Case {
        const char* name;
        bool folderCanBeMade;
    } cases[] = {{"a store that can be written", true}, {"no store can be made on disk", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rs::test::TempDir dir;
        writeBytes(dir.path() / "blocker", "a file where the store's folder should be");
        // The blocking file exists in both cases, but only in the second does the path lead
        // through it; "store" is a folder that can be created.
        const fs::path file = dir.path() / (c.folderCanBeMade ? "store" : "blocker") / "prefs.db";
        rs::test::TestEngine t(1, file);
        EXPECT_EQ(rs::prefs::add("Tommy", 50, 0, INT_MAX), 50);
        EXPECT_EQ(t.engine().closePrefs(), c.folderCanBeMade);
        // A second close must repeat the first answer, so a lost change is not forgotten once it
        // has been reported.
        EXPECT_EQ(t.engine().closePrefs(), c.folderCanBeMade) << "asked again";
        bool named = false;
        // The engine writes to its own log here, so the line is searched there. It must be present
        // exactly when the change was lost.
        for (const auto& l : t.engine().log().lines())
            named = named || l.text.starts_with("prefs: could not save before closing");
        EXPECT_EQ(named, !c.folderCanBeMade);
    }
}

}  // namespace
