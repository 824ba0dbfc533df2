// --autoplay through the game binary: the run's autopilot plays to game over and prints one
// summary line, the same for the same seed; a run cut off by its time or frame limit says so
// in that line and fails.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/prefs.h"
#include "support/GameBinary.h"
#include "support/TestEngine.h"

namespace {

using rs::test::autoplay;
using rs::test::AutoplayRun;

TEST(Autoplay, PlaysTheRunToGameOverAndTheSameSeedGivesTheSameLine) {
    AutoplayRun a = autoplay("--seed 1");
    AutoplayRun b = autoplay("--seed 1");
    EXPECT_EQ(a.status, 0);
    EXPECT_TRUE(std::regex_match(
        a.line, std::regex("autoplay: levels [1-9][0-9]*, kills [1-9][0-9]*, score [1-9][0-9]*"
                           "(, all levels clear)?, simulated [0-9]+\\.[0-9] s\n")))
        << a.line;
    EXPECT_EQ(a.line, b.line);
}

// Nobody plays a headless run without the autopilot: the player who does nothing falls in the
// first level, and the run ends there with its own summary line instead of running to the
// safety limit.
TEST(Autoplay, AHeadlessRunWithoutTheAutopilotEndsAtGameOverWithItsLine) {
    rs::test::TempDir dir;
    rs::test::CommandRun r = rs::test::runCommand(std::string(RS_APP_BINARY) +
                                                  " --headless --scene GameFPS --seed 3 --prefs " +
                                                  (dir.path() / "p.db").string() + " 2>/dev/null");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_match(r.output,
                                 std::regex("idle: levels 1, kills [0-9]+, score [0-9]+, simulated "
                                            "[0-9]+\\.[0-9] s, wall [0-9.]+ s\n")))
        << r.output;
}

TEST(Autoplay, ARunCutOffByItsLimitSaysSoAndFails) {
    for (const char* limit : {"--seconds 3", "--frames 120"}) {
        AutoplayRun r = autoplay(limit);
        EXPECT_NE(r.status, 0) << limit;
        EXPECT_TRUE(std::regex_match(
            r.line, std::regex("autoplay: levels [0-9]+, kills [0-9]+, score [0-9]+, simulated "
                               "[23]\\.0 s, stopped at the time limit\n")))
            << limit << ": " << r.line;
    }
}

}  // namespace

namespace {

int killsOf(const std::string& line) {
    std::smatch m;
    return std::regex_search(line, m, std::regex("kills ([0-9]+)")) ? std::stoi(m[1]) : -1;
}

// A slow reaction plays a worse run than perfect aim, and the same one again for the same seed
// (its aiming error comes from the seeded generator).
TEST(Autoplay, AReactionTimeCostsKillsAndRepeatsForTheSameSeed) {
    int perfect = 0, slow = 0;
    for (const char* seed : {"1", "2", "4"}) {
        perfect += killsOf(autoplay(std::string("--seed ") + seed).line);
        AutoplayRun a = autoplay(std::string("--autoplay-reaction 2 --seed ") + seed);
        EXPECT_EQ(a.status, 0) << a.line;
        slow += killsOf(a.line);
        if (std::string(seed) == "1") {
            EXPECT_EQ(a.line, autoplay("--autoplay-reaction 2 --seed 1").line);
        }
    }
    EXPECT_LT(slow, perfect);
    EXPECT_GT(slow, 0) << "it still plays";
}

}  // namespace

namespace {

// The player's look settings are theirs: an autopilot plays the same with the vertical look
// inverted and three times the sensitivity stored as with nothing stored.
TEST(Autoplay, BothAutopilotsPlayTheSameWhateverLookSettingsThePlayerStored) {
    struct Case {
        const char* play;
        const char* args;
    } cases[] = {{"the run", "--seed 1"}, {"free roam", "--scene FreeRoam --seed 3 --seconds 400"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play);
        rs::test::TempDir dir;
        std::filesystem::path prefs = dir.path() / "p.db";
        {
            rs::test::TestEngine store(1, prefs);
            rs::prefs::set("InvertLook", 1);
            rs::prefs::set("LookSensitivity", 300);
        }
        {
            rs::test::TestEngine reopened(1, prefs);
            ASSERT_EQ(rs::prefs::get("InvertLook"), 1) << "stored for the binary to find";
        }
        AutoplayRun player = autoplay(c.args, prefs);
        AutoplayRun defaults = autoplay(c.args);
        EXPECT_EQ(player.line, defaults.line);
        EXPECT_EQ(player.status, 0) << player.line;
    }
}

}  // namespace
