// The journal of held-back changes: its text, which journals a store takes over, and what the
// store does with them at its next start (a kill in the middle loses nothing and counts nothing
// twice; lines that do not read are one log line).
#include "engine/stores/PrefsJournal.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/stores/PrefsFixture.h"

namespace {

using namespace rs::test::prefs;
using rs::engine::PrefsChange;
using rs::engine::PrefsJournal;

// Two groups of tests meet here. The text tests hand strings straight to PrefsJournal::parse and
// check the changes read, the count of bad lines and the error. The store tests put a journal
// beside the database, by hand or through a store blocked by a lock, then open a store on the same
// file and check values, logs and which files remain. A store has to be closed, or its process
// dead, before the next one can take over its journal.
constexpr const char* kHeader = "railstrike prefs journal 1\n";

TEST(PrefsJournalText, EveryKeyAndNumberReadsBackAsWritten) {
    const std::vector<PrefsChange> changes = {
        PrefsChange::set("Tommy", 500),
        PrefsChange::add("Tommy", 50, 0, INT_MAX),
        PrefsChange::add("Grenade", -1, 0, INT_MAX),
        PrefsChange::set("", INT_MIN),
        PrefsChange::set("two words", INT_MAX),
        PrefsChange::set("100%", 1),
        PrefsChange::set("line\nbreak", 2),
        PrefsChange::set(std::string("nul\0inside", 10), 3),
        PrefsChange::set("\xc3\xa9t\xc3\xa9", 4),
        PrefsChange::add("k", INT_MIN, INT_MIN, INT_MAX),
    };
    // The loop adds no separators, so each line() has to end itself; parse reports a last line
    // without its newline as cut off.
    std::string text = kHeader;
    for (const PrefsChange& c : changes) text += PrefsJournal::line(c);
    PrefsJournal::Read r = PrefsJournal::parse(text, "j");
    EXPECT_EQ(r.badLines, 0u) << r.error;
    // Fatal on a mismatch, because the loop below indexes r.changes by the size of the other list.
    ASSERT_EQ(r.changes.size(), changes.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.changes[i].kind, changes[i].kind);
        EXPECT_EQ(r.changes[i].key, changes[i].key);
        EXPECT_EQ(r.changes[i].amount, changes[i].amount);
        EXPECT_EQ(r.changes[i].min, changes[i].min);
        EXPECT_EQ(r.changes[i].max, changes[i].max);
    }
}

TEST(PrefsJournalText, ALineThatDoesNotReadIsSkippedAndTheFirstIsNamed) {
    struct Case {
        const char* name;
        // A std::string with its length, since one case contains a NUL byte that would end a C
        // string early.
        std::string text;
        // A wrong header counts as a single bad line for the whole text, and even a well-formed
        // line after it is not read.
        size_t read, bad;
        const char* error;
    } cases[] = {
        {"an unknown word", std::string(kHeader) + "fly Tommy 3\nset Tommy 1\n", 1, 1,
         "j:2: not a set or add line"},
        {"too few fields", std::string(kHeader) + "add Tommy 3\n", 0, 1,
         "j:2: an add line takes a key, an amount, a minimum and a maximum"},
        {"not a number", std::string(kHeader) + "set Tommy x\n", 0, 1,
         "j:2: 'x' is not a 32-bit integer"},
        {"past 32 bits", std::string(kHeader) + "set Tommy 2147483648\n", 0, 1,
         "j:2: '2147483648' is not a 32-bit integer"},
        {"a broken escape", std::string(kHeader) + "set To%zmmy 1\n", 0, 1,
         "j:2: the key has a % not followed by two hexadecimal digits"},
        {"an escape cut short", std::string(kHeader) + "set Tommy% 1\n", 0, 1,
         "j:2: the key has a % not followed by two hexadecimal digits"},
        {"bounds the wrong way round", std::string(kHeader) + "add Tommy 1 10 0\n", 0, 1,
         "j:2: the minimum is above the maximum"},
        {"a last line cut off by a kill", std::string(kHeader) + "set Tommy 1\nset Gre", 1, 1,
         "j:3: the line is cut off"},
        {"bytes of no text", std::string(kHeader) + std::string("\0\xff\n", 3) + "set a 1\n", 1, 1,
         "j:2: not a set or add line"},
        {"an empty line", std::string(kHeader) + "\nset a 1\n", 1, 1, "j:2: not a set or add line"},
        {"several bad lines", std::string(kHeader) + "x\nset a 1\ny\nz\n", 1, 3,
         "j:2: not a set or add line"},
        {"no journal at all", "garbage\nset a 1\n", 0, 1,
         "j:1: not a preference journal (the first line is not \"railstrike prefs journal 1\"); "
         "none of it was read"},
        {"an empty file", "", 0, 1, "j:1: the file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsJournal::Read r = PrefsJournal::parse(c.text, "j");
        EXPECT_EQ(r.changes.size(), c.read);
        EXPECT_EQ(r.badLines, c.bad);
        EXPECT_EQ(r.error, c.error);
    }
}

class PrefsJournalTest : public PrefsStoreTest {
protected:
    // The name keeps the ".held-" part that journals() searches for, and the file lies in the
    // test's folder, so TearDown removes it.
    fs::path journal(const char* id = "0123456789abcdef") {
        return fs::path(file.string() + ".held-" + id);
    }
};

TEST_F(PrefsJournalTest, AJournalWhoseWriterLivesIsLeftToIt) {
    // The temporary store is destroyed at the end of this statement, so it is closed before the
    // journal appears.
    open()->set("Tommy", 500);
    writeBytes(journal(), std::string(kHeader) + "add Tommy 50 0 2147483647\n");
    const int fd = ::open(journal().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file description, so it also conflicts with a separate open in
    // this same process; no child is needed to play the other game.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // as the game that wrote it holds it
    EXPECT_EQ(open()->get("Tommy"), 500);
    EXPECT_TRUE(fs::exists(journal()));
    ::close(fd);  // that game ends without saving
    // Closing the only descriptor dropped the lock, so this open takes the journal over: 500 + 50
    // = 550.
    EXPECT_EQ(open()->get("Tommy"), 550);
    EXPECT_FALSE(fs::exists(journal()));
}

TEST_F(PrefsJournalTest, AGameKilledWhileChangesAreHeldBackLosesNoneOfThem) {
    open()->set("Tommy", 500);
    // The lock is taken before the game starts and has to outlast its two changes, or they could
    // go straight to the file.
    LockHolder other(file, "BEGIN IMMEDIATE", 1500);
    ASSERT_TRUE(other.locked());
    GameProcess game([this](GameProcess& g) {
        auto store = PrefsStore::open(file, [](std::string_view) {});
        store->add("Tommy", 50, 0, INT_MAX);  // a purchase
        store->set("Grenade", 3);
        // Said only after both changes, so the test cannot kill the game before they are held
        // back.
        g.say("held back " + std::to_string(store->pendingCount()));
        g.waitForGo();  // killed meanwhile
    });
    EXPECT_EQ(game.hear(), "held back 2");
    game.kill();
    // SIGKILL runs no destructors, so the game's store gets no chance to save on closing; -1
    // confirms that it did not exit by itself.
    EXPECT_EQ(game.finish(), -1);
    EXPECT_TRUE(other.release());
    EXPECT_EQ(rawGet(file, "Tommy"), 500) << "nothing reached the file before the kill";
    ASSERT_EQ(journals(dir).size(), 1u);
    {
        auto store = open();
        EXPECT_EQ(store->get("Tommy"), 550);
        EXPECT_EQ(store->get("Grenade"), 3);
        EXPECT_EQ(store->pendingCount(), 0u);
        // Checked while the store is still open: the journal goes once its changes are saved, not
        // when the store closes.
        EXPECT_TRUE(journals(dir).empty());
    }
    EXPECT_TRUE(logged("holds 2 changes that an earlier run could not save")) << allLogs();
    EXPECT_TRUE(logged("saved 2 held-back changes")) << allLogs();
    // Replaying the journal would give 600 here.
    EXPECT_EQ(open()->get("Tommy"), 550) << "saved once";
    EXPECT_EQ(rowCount(file), 2) << "Tommy and Grenade, nothing of the journal";
}

// A kill after the held-back changes were committed but before their journal was deleted: the
// journal is found again, and must not add its purchase a second time.
TEST_F(PrefsJournalTest, AJournalFoundAgainAfterItsChangesWereSavedIsNotAppliedTwice) {
    SteppedClock clock;
    auto store = open(kShortWaits, clock.now());
    store->set("Tommy", 500);
    std::string saved;
    fs::path path;
    {
        // The block limits the lock's life: its destructor rolls back, leaving the file free for
        // the retry below.
        HeldLock other(file);
        ASSERT_TRUE(other.held());
        store->add("Tommy", 50, 0, INT_MAX);
        ASSERT_EQ(journals(dir).size(), 1u);
        path = journals(dir).front();
        // Copied while the change is still pending, because the retry deletes the journal.
        saved = readBytes(path);
    }
    // The store's retries go by this clock, which stands still unless stepped.
    clock.advance(std::chrono::seconds(1));
    store->retryPending();
    ASSERT_EQ(store->pendingCount(), 0u);
    EXPECT_FALSE(fs::exists(path));
    store.reset();
    // Recreates what such a kill leaves: the 50 is both in the database and in the journal.
    // Applying it again would give 600.
    writeBytes(path, saved);
    EXPECT_EQ(open()->get("Tommy"), 550);
    EXPECT_FALSE(fs::exists(path)) << "it goes, once found to be in the file";
    EXPECT_EQ(open()->get("Tommy"), 550);
    // Whatever tells the store that a journal was already applied must not show up as a row in
    // prefs.
    EXPECT_EQ(rowCount(file), 1);
}

TEST_F(PrefsJournalTest, BadLinesOfAJournalAreOneLogLineAndItIsKeptAsideOnceTheRestIsSaved) {
    open()->set("Tommy", 500);
    const std::string text = std::string(kHeader) +
                             "add Tommy 50 0 2147483647\n"
                             "fly Tommy 3\n"
                             "set Grenade 99999999999\n"
                             "add Tommy 5 0 2147483647\n"
                             "set Gren";
    writeBytes(journal(), text);
    // Drops what the first open logged, so the count below covers only the open that reads the
    // journal.
    logs.clear();
    auto store = open();
    EXPECT_EQ(store->get("Tommy"), 555);
    EXPECT_FALSE(store->has("Grenade"));
    int named = 0;
    for (const std::string& l : logs)
        named += l.find(journal().string() + ":") != std::string::npos;
    EXPECT_EQ(named, 1) << allLogs();
    EXPECT_TRUE(logged(journal().string() + ":3: not a set or add line; skipped it and 2 more bad "
                                            "lines"))
        << allLogs();
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(hasBytes(journal().string() + ".corrupt", text)) << "no byte of it is lost";
    store.reset();
    // Reading it again would add another 55 and give 610.
    EXPECT_EQ(open()->get("Tommy"), 555) << "a journal kept aside is not read again";
}

}  // namespace
