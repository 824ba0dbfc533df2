// The free-roam autopilot on the game's own map with its enemies: with three seeds it kills at
// least half of them, never leaving the map or falling through its floor; through the game
// binary, --autoplay on "FreeRoam" picks it, the same seed prints the same line, and a run cut
// off by its limit says so and fails. A hurt player walks to a first-aid kit and takes it,
// also the one in the house whose wall the crates stand by.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>

#include "autopilot/FreeRoamAutopilot.h"
#include "autopilot/FreeRoamSight.h"
#include "character/Health.h"
#include "core/scene.h"
#include "core/time.h"
#include "enemy/EnemyHealth.h"
#include "engine/world/SceneSwitcher.h"
#include "props/FirstAidKit.h"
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

// A hurt player alone on the map with one kit walks the mesh to it and takes it.
TEST(FreeRoamAutoplay, AHurtPlayerWalksToTheKitAndTakesIt) {
    struct Case {
        const char* from;
        Vec3 at;
        const char* kit;
        bool cratesPushed;  // the crates in the town's west house as a fight left them
    };
    // The kits away from the fights lie at the map's south edge, a long walk from the town.
    const Case cases[] = {
        {"beside the start", {3, 1, -40}, "FirstAidKit 1", false},
        {"the crates in the town's west house", {-6.4f, 1, 17.6f}, "FirstAidKit 3", true},
        {"the town's middle", {2, 1, 10}, "FirstAidKit 3", false},
        {"the town's middle", {2, 1, 10}, "FirstAidKit 4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ", " + c.kit);
        test::TestEngine t(test::TestEngineOptions{1, {}, true});
        std::string error;
        ASSERT_TRUE(t.engine().scenes().loadNow("FreeRoam", error)) << error;
        // Only this kit on the map, and no enemy to fight on the way.
        for (FirstAidKit* k : findComponents<FirstAidKit>())
            k->object().setActive(k->object().name == c.kit);
        for (const Ref<EnemyHealth>& e : EnemyHealth::live)
            if (e) e->object().setActive(false);
        if (c.cratesPushed) {
            findObject("Town Crate 1")->setPosition({-5.9f, 0.5f, 17.9f});
            findObject("Town Crate 2")->setPosition({-5.8f, 0.5f, 19.1f});
            findObject("Town Crate 3")->setPosition({-5.85f, 1.35f, 18.4f});
        }
        Ref<Object> kit(findObject(c.kit));
        ASSERT_TRUE(kit);
        Object* player = findWithTag("Player");
        ASSERT_TRUE(player);
        player->setPosition(c.at);
        Health* health = player->component<Health>();
        health->health = 30;
        std::ostringstream out;
        FreeRoamAutopilot pilot(freeRoamSight(), out);
        while (kit && gameTime() < 40) {
            t.frames(1);
            pilot.afterFrame();
        }
        EXPECT_FALSE(kit) << "still at " << player->position().x << ", " << player->position().z;
        EXPECT_EQ(health->health, 100);
    }
}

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
