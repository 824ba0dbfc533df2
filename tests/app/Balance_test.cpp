// The balance report: both kinds of summary line read back (and other lines not), free roam's
// deaths, health and shots from its summary and log, quartiles by interpolation, and a
// histogram whose bars stand as high as their counts.
#include "app/Balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestEngine.h"

namespace rs::app {
namespace {

TEST(Balance, ReadsTheRunsAndTheFreeRoamSummaryLines) {
    // The wall time after the simulated time is optional: this line has it, and the first of the
    // lines in the table below does not.
    auto run =
        parseSummary("autoplay: levels 3, kills 12, score 150, simulated 41.5 s, wall 0.2 s\n");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->levels, 3);
    EXPECT_EQ(run->kills, 12);
    EXPECT_EQ(run->score, 150);
    EXPECT_DOUBLE_EQ(run->seconds, 41.5);
    EXPECT_FALSE(run->cleared);
    struct Case {
        const char* line;
        int levels;
        bool cleared;
    } ends[] = {
        {"autoplay: levels 5, kills 100, score 755, all levels clear, simulated 115.9 s", 5, true},
        {"idle: levels 1, kills 0, score 0, simulated 6.5 s, wall 0.1 s", 1, false},
    };
    // The clear is told by its own words between score and time, not by the level: cleared is
    // checked apart from the level reached.
    for (const Case& c : ends) {
        auto r = parseSummary(c.line);
        ASSERT_TRUE(r) << c.line;
        EXPECT_EQ(r->levels, c.levels);
        EXPECT_EQ(r->cleared, c.cleared);
    }
    auto roam = parseSummary(
        "autoplay: kills 4 of 9, health 0, shots 30, pickups 2, simulated 80.0 s, wall 1.0 s");
    ASSERT_TRUE(roam);
    // Free roam's line has no levels or score, and the fields stay unset rather than 0, so a
    // reader can tell the two kinds of run apart.
    EXPECT_FALSE(roam->levels);
    EXPECT_FALSE(roam->score);
    EXPECT_EQ(roam->kills, 4);
    // The middle line has the right beginning but no number after "levels"; it must be refused
    // whole, not read as far as it goes.
    for (const char* other : {"LoadScene", "autoplay: levels x, kills 1", ""})
        EXPECT_FALSE(parseSummary(other)) << other;
}

TEST(Balance, FreeRoamRunsTellTheirDeathsHealthHurtAndShotsByWeapon) {
    struct Case {
        const char* summary;
        const char* log;
    } seeds[] = {
        {"autoplay: kills 15 of 15, health 80, shots 30, pickups 1, simulated 100.0 s",
         "autoplay shots: HandsShootgun 10, HandsTommyGun 20,\nautoplay health: lowest 40\n"},
        {"autoplay: kills 9 of 15, health -5, shots 10, pickups 0, simulated 50.0 s",
         "other line\nautoplay shots: HandsTommyGun 10,\nautoplay health: lowest -5\n"},
        {"autoplay: kills 15 of 15, health 100, shots 0, pickups 0, simulated 60.0 s", ""},
    };
    std::vector<BalanceRun> runs;
    for (const Case& c : seeds) {
        // The log comes last and is separate from the summary: shots by weapon and lowest health
        // are read from it, while the health at the end is in the summary.
        SeedOutcome o =
            judgeSeed(1, std::string(c.summary), std::string("0\n"), std::string(c.log));
        ASSERT_TRUE(o.run) << c.summary;
        runs.push_back(*o.run);
    }
    // In free roam a clear follows from the kills: 15 of 15 is one, 9 of 15 is not.
    EXPECT_TRUE(runs[0].cleared);
    EXPECT_FALSE(runs[1].cleared);
    EXPECT_TRUE(runs[1].died());
    EXPECT_EQ(runs[0].lowest, 40);
    EXPECT_FALSE(runs[2].lowest) << "a log without the line tells nothing";
    EXPECT_EQ(runs[1].shots.at("HandsTommyGun"), 10);
    auto lines = describe(runs, "FreeRoam");
    // Looks for a whole line wherever it stands in the report, so these checks do not fix the
    // order of the lines.
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("died: 1 of 3 (33.3 %)"));
    // Sorted, the healths are -5, 80 and 100. The first quartile lies halfway between the first
    // two, at 37.5, and the third halfway between the last two, at 90. A fraction is printed with
    // two decimals, a whole number with none.
    EXPECT_TRUE(has("health at the end: min -5, q1 37.50, median 80, q3 90, max 100"));
    // The run that ended at -5 is left out here, leaving 80 and 100: a quarter of the way between
    // them is 85.
    EXPECT_TRUE(has("survivors' health at the end: min 80, q1 85, median 90, q3 95, max 100"));
    // Out of 2, not 3: the run whose log gave no lowest health is not counted as unhurt.
    EXPECT_TRUE(has("hurt (lowest health below 100): 2 of 2 (100.0 %)"));
    // Shots are summed over the runs before the shares are taken: 20 + 10 of 40 is 75 %, and 10 of
    // 40 is 25 %. The larger share comes first.
    EXPECT_TRUE(has("shots by weapon: HandsTommyGun 75.0 %, HandsShootgun 25.0 % (of 40 shots)"));
    // Band 0 holds the dead, at zero or below. The others start just above a multiple of 20, so 20
    // is still in band 1 and 21 is in band 2; full health is in band 5, the last of the six names.
    struct Band {
        int health, band;
    } bands[] = {{-5, 0}, {0, 0}, {1, 1}, {20, 1}, {21, 2}, {100, 5}};
    for (const Band& b : bands) EXPECT_EQ(healthBand(b.health), b.band) << b.health;
    EXPECT_EQ(healthBandNames().size(), 6u);
}

TEST(Balance, OnlyASeedThatExitedZeroWithItsSummaryLineCounts) {
    const std::string line = "autoplay: levels 3, kills 12, score 150, simulated 41.5 s\n";
    const std::string cut =
        "autoplay: levels 2, kills 8, score 90, simulated 600.0 s, wall 0.1 "
        "s, stopped at the time limit\n";
    // The exit code is judged before the output: the run cut off by its limit printed a readable
    // summary and is still faulted for its code, and a good line without a code does not count
    // either.
    struct Case {
        const char* name;
        std::optional<std::string> output, exitCode;
        const char* fault;  // empty: the run counts
    } cases[] = {
        {"a run to game over", "LoadScene\n" + line, "0\n", ""},
        {"a run cut off by its limit", cut, "1\n", "exit code 1"},
        {"a run that crashed", std::string(), "134\n", "exit code 134"},
        {"a run that printed nothing", std::string(), "0\n", "no summary line"},
        {"a run that printed other lines", std::string("LoadScene\n"), "0\n", "no summary line"},
        {"a run that never ended", line, std::nullopt, "no exit code"},
        {"a run that left no files", std::nullopt, std::nullopt, "no exit code"},
        {"an exit file that is not a code", line, "x\n", "no exit code"},
    };
    std::vector<SeedOutcome> seeds;
    for (const Case& c : cases) {
        // Seeds are numbered from 1 in the order of the table, and these are the numbers the
        // failure line names below.
        SeedOutcome o = judgeSeed(static_cast<int>(seeds.size()) + 1, c.output, c.exitCode);
        EXPECT_EQ(o.fault, c.fault) << c.name;
        // A fault and a run exclude each other: a seed has exactly one of them, so a faulted seed
        // brings no figures into the report.
        EXPECT_EQ(o.run.has_value(), *c.fault == '\0') << c.name;
        seeds.push_back(o);
    }
    ASSERT_TRUE(seeds[0].run);
    EXPECT_EQ(seeds[0].run->kills, 12);
    EXPECT_EQ(failureLine(seeds),
              "balance: 7 of 8 seeds failed: 2 (exit code 1), 3 (exit code 134), 4 (no summary "
              "line), 5 (no summary line), 6 (no exit code), 7 (no exit code), 8 (no exit code)");
    EXPECT_EQ(failureLine({seeds[0]}), "") << "no line when every seed counts";
}

// A quantile q of n sorted values lies at position q * (n - 1), counted from 0. For 1, 2, 3, 4 the
// first quartile is at 0.75, which gives 1.75; for 2, 2, 2, 9 the third is at 2.25, a quarter of
// the way from 2 to 9, which gives 3.75. The second case is given unsorted on purpose.
TEST(Balance, QuartilesInterpolateBetweenTheSortedValues) {
    struct Case {
        std::vector<double> values;
        double min, q1, median, q3, max;
    } cases[] = {
        {{5}, 5, 5, 5, 5, 5},
        {{4, 1, 3, 2}, 1, 1.75, 2.5, 3.25, 4},
        {{1, 2, 3, 4, 5}, 1, 2, 3, 4, 5},
        {{2, 2, 2, 9}, 2, 2, 2, 3.75, 9},
    };
    for (const Case& c : cases) {
        Spread s = spreadOf(c.values);
        EXPECT_DOUBLE_EQ(s.min, c.min);
        EXPECT_DOUBLE_EQ(s.q1, c.q1);
        EXPECT_DOUBLE_EQ(s.median, c.median);
        EXPECT_DOUBLE_EQ(s.q3, c.q3);
        EXPECT_DOUBLE_EQ(s.max, c.max);
    }
    std::vector<BalanceRun> runs(5);
    // The levels become 2, 3, 4, 5, 5. The 40th percentile is at position 1.6, so 3.60, and the
    // 60th at 2.4, so 4.40.
    for (int i = 0; i < 5; ++i) runs[static_cast<std::size_t>(i)].levels = std::min(5, 2 + i);
    // Only one of the two runs that reached level 5 cleared it, so reaching the highest level and
    // clearing every level get different counts.
    runs[4].cleared = true;
    auto lines = describe(runs, "GameFPS");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "balance: 5 runs, GameFPS");
    EXPECT_EQ(lines[1], "levels reached: min 2, q1 3, median 4, q3 5, max 5");
    EXPECT_EQ(lines[2], "levels reached, 40th and 60th percentiles: 3.60, 4.40");
    EXPECT_EQ(lines[3],
              "reached level 5, the highest: 2 of 5 (40.0 %), cleared every level: 1 (20.0 %)");
}

// The bars' heights, read from the picture along each bar's middle: levels start at 1, each
// bar stands as high as its share of the runs, and the runs that cleared every level stack on
// their bar in a colour of their own.
TEST(Balance, TheHistogramsBarsStandAsHighAsTheirSharesWithTheClearedStackedOnTop) {
    // Four runs end at level 1, two at 2, none at 3, one at 4 and two at 5. The marks below run
    // parallel to this list, so the last run, one of the two at level 5, is the cleared one.
    std::vector<int> levels{1, 1, 1, 1, 2, 2, 4, 5, 5};
    HistogramMarks marks;
    marks.cleared = {false, false, false, false, false, false, false, false, true};
    marks.targetBand = {{3, 4}};
    Picture p = histogram(levels, 1, 5, "TEST", "LEVELS", marks);
    ASSERT_EQ(p.rgb.size(), static_cast<std::size_t>(p.width * p.height * 3));
    // Counts the pixels of exactly this colour in one column of the picture. The plot leaves 160
    // pixels of the width to its margins, 120 of them on the left, and shares the rest among five
    // slots, so level 1 has its middle half a slot in. A change to the margins or colours of the
    // histogram must be made here too.
    auto height = [&](int value, unsigned r, unsigned g, unsigned b) {
        double slot = (p.width - 160) / 5.0;
        int x = 120 + static_cast<int>((value - 1 + 0.5) * slot) - 10;  // beside any line
        int h = 0;
        for (int y = 0; y < p.height; ++y) {
            const unsigned char* px = &p.rgb[static_cast<std::size_t>((y * p.width + x) * 3)];
            if (px[0] == r && px[1] == g && px[2] == b) ++h;
        }
        return h;
    };
    auto fell = [&](int value) { return height(value, 70, 130, 200); };
    auto clear = [&](int value) { return height(value, 60, 165, 90); };
    // The bar of four runs is the measure for the others, so the test does not depend on the
    // picture's scale. Two pixels of slack allow for rounding.
    int four = fell(1);
    EXPECT_GT(four, 100);
    EXPECT_NEAR(fell(2), four / 2, 2);
    EXPECT_NEAR(fell(4), four / 4, 2);
    EXPECT_EQ(fell(3), 0);
    EXPECT_NEAR(fell(5), four / 4, 2);
    EXPECT_NEAR(clear(5), four / 4, 2);
    EXPECT_EQ(clear(4), 0);
    // No run ended at level 3, so no bar hides the band there; level 2 lies outside the band from
    // 3 to 4.
    EXPECT_GT(height(3, 228, 238, 222), 100) << "the target band behind level 3";
    EXPECT_EQ(height(2, 228, 238, 222), 0);
}

// The script plays its seeds in parallel, prints the spread and writes the picture where asked.
TEST(Balance, TheScriptPlaysEverySeedAndWritesThePicture) {
    test::TempDir dir;
    auto png = dir.path() / "b.png";
    std::string cmd = std::string("cd '") + dir.path().string() + "' && '" + RS_SOURCE_DIR +
                      "/scripts/balance.sh' '" + RS_APP_BINARY + "' '" + RS_BALANCE_BINARY +
                      "' 3 --autoplay-reaction 0.25 --balance-out " + png.string() + " --assets '" +
                      RS_SOURCE_DIR + "/assets' 2>&1";
    test::CommandRun r = test::runCommand(cmd);
    EXPECT_EQ(r.status, 0) << r.output;
    // Only the fixed parts of the report are looked for, as the figures depend on how the game
    // plays.
    EXPECT_NE(r.output.find("balance: 3 runs, GameFPS, reaction 0.25 s\nlevels reached: min "),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\ntime alive: min "), std::string::npos) << r.output;
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    // The command already ends in 2>&1, so standard error stays on the test's pipe and only
    // standard output goes to the full device. In the other order the message would be lost with
    // the report.
    r = test::runCommand(cmd + " >/dev/full");
    EXPECT_EQ(r.status, 1) << "a report that cannot be written fails the balance";
    EXPECT_EQ(r.output.rfind("cannot write standard output", 0), 0u) << r.output;

    std::string bad = std::string("'") + RS_SOURCE_DIR + "/scripts/balance.sh' '" + RS_APP_BINARY +
                      "' '" + RS_BALANCE_BINARY + "' 3 --autoplay-reaction x 2>&1";
    r = test::runCommand(bad);
    // A bad option exits with 2, a balance that failed with 1.
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(r.output,
              "--autoplay-reaction: expected a number of seconds from 0 to 10, got 'x'\n");
}

// A stand-in for the game whose seeds 2 and 3 fail in two ways: the balance names them, still
// reports the good ones and fails; a picture that cannot be written fails it too.
TEST(Balance, TheScriptNamesTheSeedsThatFailedAndReportsTheRest) {
    test::TempDir dir;
    const auto game = dir.path() / "game.sh";
    // The spaces around $* let a pattern match a whole option: "--seed 2 " does not match seed 20.
    // Seeds 1 and 4 fall through to the last line and play alike. The unnamed stream closes at the
    // end of this statement, so the script is complete before it is run.
    std::ofstream(game) << R"(#!/bin/sh
case " $* " in
    *" --frames 1 "*) exit 0 ;;
    *" --seed 2 "*) echo "autoplay: levels 1, kills 3, score 30, simulated 600.0 s, wall 0.1 s, stopped at the time limit"; exit 1 ;;
    *" --seed 3 "*) exit 0 ;;
esac
echo "autoplay: levels 4, kills 40, score 400, simulated 50.0 s, wall 0.1 s"
)";
    // The new file needs its execute permission, since it is started by its path.
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);
    struct Case {
        const char* name;
        std::string out;
        std::vector<std::string> lines;
    } cases[] = {
        {"a picture written",
         (dir.path() / "b.png").string(),
         {"balance: 2 runs, GameFPS, reaction 0 s",
          "levels reached: min 4, q1 4, median 4, q3 4, max 4",
          "levels reached, 40th and 60th percentiles: 4, 4",
          "reached level 4, the highest: 2 of 2 (100.0 %), cleared every level: 0 (0.0 %)",
          "kills: min 40, q1 40, median 40, q3 40, max 40",
          "score: min 400, q1 400, median 400, q3 400, max 400",
          "time alive: min 50 s, q1 50 s, median 50 s, q3 50 s, max 50 s",
          "balance: wrote " + (dir.path() / "b.png").string(),
          "balance: 2 of 4 seeds failed: 2 (exit code 1), 3 (no summary line)"}},
        {"a picture that cannot be written",
         "/dev/full",
         {"balance: 2 runs, GameFPS, reaction 0 s",
          "levels reached: min 4, q1 4, median 4, q3 4, max 4",
          "levels reached, 40th and 60th percentiles: 4, 4",
          "reached level 4, the highest: 2 of 2 (100.0 %), cleared every level: 0 (0.0 %)",
          "kills: min 40, q1 40, median 40, q3 40, max 40",
          "score: min 400, q1 400, median 400, q3 400, max 400",
          "time alive: min 50 s, q1 50 s, median 50 s, q3 50 s, max 50 s",
          "balance: cannot write /dev/full: No space left on device",
          "balance: 2 of 4 seeds failed: 2 (exit code 1), 3 (no summary line)"}},
    };
    // Two seeds fail in both cases, so the exit code is 1 in both and the lines tell them apart.
    // The whole output is compared: seed 2's 3 kills and 600 s must not show in the spread, and
    // the failed seeds are named last, even after a picture that could not be written.
    for (const Case& c : cases) {
        test::CommandRun r = test::runCommand(
            std::string("'") + RS_SOURCE_DIR + "/scripts/balance.sh' '" + game.string() + "' '" +
            RS_BALANCE_BINARY + "' 4 --balance-out " + c.out + " 2>&1");
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.output;
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        EXPECT_EQ(r.output, expected) << c.name;
    }
    EXPECT_GT(std::filesystem::file_size(dir.path() / "b.png"), 1000u);
}

// --idle plays the player who does nothing: the game runs without the autopilot and its own
// summary line counts; it has no reaction time to be given.
TEST(Balance, TheScriptPlaysThePlayerWhoDoesNothingWithoutTheAutopilot) {
    test::TempDir dir;
    const auto game = dir.path() / "game.sh";
    // Were the game started with --autoplay, this script would answer with level 5, and the spread
    // of level 1 expected below would fail.
    std::ofstream(game) << R"(#!/bin/sh
case " $* " in
    *" --frames 1 "*) exit 0 ;;
    *" --autoplay "*) echo "autoplay: levels 5, kills 100, score 700, simulated 90.0 s" ;;
    *) echo "idle: levels 1, kills 0, score 0, simulated 6.5 s, wall 0.1 s" ;;
esac
)";
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);
    std::string script = std::string("'") + RS_SOURCE_DIR + "/scripts/balance.sh' '" +
                         game.string() + "' '" + RS_BALANCE_BINARY + "' 3 --no-picture ";
    test::CommandRun r = test::runCommand(script + "--idle 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    // A search backwards from position 0 can only match at the start, so this checks how the
    // report begins and leaves the rest open.
    EXPECT_EQ(r.output.rfind("balance: 3 runs, GameFPS, does nothing\n"
                             "levels reached: min 1, q1 1, median 1, q3 1, max 1\n",
                             0),
              0u)
        << r.output;
    r = test::runCommand(script + "--idle --autoplay-reaction 0.25 2>&1");
    EXPECT_EQ(r.status, 2);
    // The refusal is the whole output, so no report comes with it.
    EXPECT_EQ(r.output,
              "--idle: the player who does nothing has no reaction time (--autoplay-reaction)\n");
}

}  // namespace
}  // namespace rs::app
