// The balance report: both kinds of summary line read back (and other lines not), quartiles
// by interpolation, and a histogram whose bars stand as high as their counts.
#include "app/Balance.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestEngine.h"

namespace rs::app {
namespace {

TEST(Balance, ReadsTheRunsAndTheFreeRoamSummaryLines) {
    auto run =
        parseSummary("autoplay: levels 3, kills 12, score 150, simulated 41.5 s, wall 0.2 s\n");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->levels, 3);
    EXPECT_EQ(run->kills, 12);
    EXPECT_EQ(run->score, 150);
    EXPECT_DOUBLE_EQ(run->seconds, 41.5);
    // This line has no levels or score, so both must be absent and not 0. From "4 of 9" kills
    // takes the 4. The final line break is missing here, and the parser must accept that.
    auto roam = parseSummary(
        "autoplay: kills 4 of 9, health 0, shots 30, pickups 2, simulated 80.0 s, wall 1.0 s");
    ASSERT_TRUE(roam);
    EXPECT_FALSE(roam->levels);
    EXPECT_FALSE(roam->score);
    EXPECT_EQ(roam->kills, 4);
    for (const char* other : {"LoadScene", "autoplay: levels x, kills 1", ""})
        EXPECT_FALSE(parseSummary(other)) << other;
}

TEST(Balance, QuartilesInterpolateBetweenTheSortedValues) {
    // With n sorted values, q1 lies at index (n - 1) / 4 and q3 at three times that. For 4, 1, 3,
    // 2 the indexes are 0.75 and 2.25, giving 1.75 and 3.25. For 2, 2, 2, 9, q3 is 2 + 0.25 * 7 =
    // 3.75.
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
    // Levels 1 and 3 put q1 at 1 + 0.25 * 2 = 1.50 and q3 at 2.50.
    std::vector<BalanceRun> runs(2);
    runs[0].levels = 1, runs[1].levels = 3;
    auto lines = describe(runs, "GameFPS");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "balance: 2 runs, GameFPS");
    EXPECT_EQ(lines[1], "levels reached: min 1, q1 1.50, median 2, q3 2.50, max 3");
}

// The bars' heights, read from the picture along each bar's middle.
TEST(Balance, TheHistogramsBarsStandAsHighAsTheirCounts) {
    Picture p = histogram({1, 1, 1, 1, 2, 2, 4}, 5, "TEST", "LEVELS");
    ASSERT_EQ(p.rgb.size(), static_cast<std::size_t>(p.width * p.height * 3));
    auto barHeight = [&](int value) {
        // Levels 0 to 5 take six slots. The 100 and the 60 must agree with the layout that
        // histogram draws. A picture 700 wide would have slots of 100, and level 1 would be read
        // at x = 60 + 150 - 10 = 200.
        double slot = (p.width - 100) / 6.0;
        int x = 60 + static_cast<int>((value + 0.5) * slot) - 10;  // beside any quartile line
        int h = 0;
        for (int y = 0; y < p.height; ++y) {
            const unsigned char* px = &p.rgb[static_cast<std::size_t>((y * p.width + x) * 3)];
            // Only this exact colour counts as bar, so a new bar colour in histogram has to be
            // repeated here.
            if (px[0] == 70 && px[1] == 130 && px[2] == 200) ++h;
        }
        return h;
    };
    // Level 1 has four of the values, level 2 two and level 4 one. The heights are compared as
    // shares of the tallest bar, with 2 pixels allowed for rounding.
    int four = barHeight(1);
    EXPECT_GT(four, 100);
    EXPECT_NEAR(barHeight(2), four / 2, 2);
    EXPECT_NEAR(barHeight(4), four / 4, 2);
    EXPECT_EQ(barHeight(0), 0);
    EXPECT_EQ(barHeight(3), 0);
    EXPECT_EQ(barHeight(5), 0) << "an empty level still has its place";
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
    // The text spans a line break, so the levels line must come directly after the heading.
    EXPECT_NE(r.output.find("balance: 3 runs, GameFPS, reaction 0.25 s\nlevels reached: min "),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\ntime alive: min "), std::string::npos) << r.output;
    // The size call throws if the picture was not written.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    // A bad value must give its message once, although three seeds were asked for.
    std::string bad = std::string("'") + RS_SOURCE_DIR + "/scripts/balance.sh' '" + RS_APP_BINARY +
                      "' '" + RS_BALANCE_BINARY + "' 3 --autoplay-reaction x 2>&1";
    r = test::runCommand(bad);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(r.output,
              "--autoplay-reaction: expected a number of seconds from 0 to 10, got 'x'\n");
}

}  // namespace
}  // namespace rs::app
