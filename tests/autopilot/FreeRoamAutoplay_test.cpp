// The free-roam autopilot on the game's own map with its enemies: with three seeds it kills at
// least half of them, never leaving the map or falling through its floor; through the game
// binary, --autoplay on "FreeRoam" picks it, the same seed prints the same line, and a run cut
// off by its limit says so and fails.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>

#include "autopilot/FreeRoamAutopilot.h"
#include "autopilot/FreeRoamSight.h"
#include "core/scene.h"
#include "engine/world/SceneSwitcher.h"
#include "support/GameBinary.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

constexpr float kMapHalfSize = 60;  // the inside faces of the outer walls

// The game binary on free roam's map.
test::AutoplayRun autoplay(const std::string& args) {
    return test::autoplay("--scene FreeRoam " + args);
}

// Three seeds on the map with its enemies: each frame inside the outer walls and above the
// ground, and at the end at least half of the enemies dead.
class FreeRoamOnTheMap : public ::testing::TestWithParam<uint64_t> {};

TEST_P(FreeRoamOnTheMap, KillsAtLeastHalfTheEnemiesWithoutLeavingTheMapOrFallingThroughIt) {
    test::TestEngine t(test::TestEngineOptions{GetParam(), {}, true});
    std::string error;
    ASSERT_TRUE(t.engine().scenes().loadNow("FreeRoam", error)) << error;
    std::ostringstream out;
    FreeRoamAutopilot pilot(freeRoamSight(), out);
    Object* player = findWithTag("Player");
    ASSERT_TRUE(player);
    Ref<Object> body(player->root());
    Vec3 last = body->position();
    float walked = 0;
    for (int i = 0; i < 240 * 60 && !pilot.finished(); ++i) {
        t.frames(1);
        pilot.afterFrame();
        ASSERT_TRUE(body);
        Vec3 p = body->position();
        ASSERT_LT(std::abs(p.x), kMapHalfSize) << "frame " << i;
        ASSERT_LT(std::abs(p.z), kMapHalfSize) << "frame " << i;
        ASSERT_GT(p.y, 0.5f) << "frame " << i;  // the body's middle, a metre above the ground
        walked += std::hypot(p.x - last.x, p.z - last.z);
        last = p;
    }
    if (!pilot.finished()) pilot.stopAtTimeLimit();
    std::cout << out.str();
    EXPECT_GE(pilot.enemiesSeen(), 10);
    EXPECT_GE(2 * pilot.kills(), pilot.enemiesSeen()) << out.str();
    EXPECT_GT(walked, 30);
    EXPECT_TRUE(
        std::regex_match(out.str(), std::regex("autoplay: kills [0-9]+ of [0-9]+, health -?[0-9]+, "
                                               "shots [1-9][0-9]*, pickups [0-9]+, simulated "
                                               "[0-9]+\\.[0-9] s, wall [0-9.]+ s(, stopped at the "
                                               "time limit)?\n")))
        << out.str();
}

INSTANTIATE_TEST_SUITE_P(Seeds, FreeRoamOnTheMap, ::testing::Values(1, 2, 3));

TEST(FreeRoamAutoplay, TheBinaryPicksItForFreeRoamAndTheSameSeedPrintsTheSameLine) {
    test::AutoplayRun a = autoplay("--seed 3 --seconds 400");
    test::AutoplayRun b = autoplay("--seed 3 --seconds 400");
    EXPECT_EQ(a.line, b.line);
    EXPECT_TRUE(std::regex_match(
        a.line, std::regex("autoplay: kills [0-9]+ of [0-9]+, health -?[0-9]+, shots [0-9]+, "
                           "pickups [0-9]+, simulated [0-9]+\\.[0-9] s\n")))
        << a.line;
    EXPECT_EQ(a.status, 0);
}

TEST(FreeRoamAutoplay, ARunCutOffByItsLimitSaysSoAndFails) {
    test::AutoplayRun r = autoplay("--seconds 4");
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(std::regex_match(
        r.line, std::regex("autoplay: kills [0-9]+ of [0-9]+, health -?[0-9]+, shots [0-9]+, "
                           "pickups [0-9]+, simulated 4\\.0 s, stopped at the time limit\n")))
        << r.line;
}

}  // namespace
}  // namespace rs
