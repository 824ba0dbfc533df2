// Checks over every scene of the game's build list, so a new or edited level cannot bring back
// a fault the data once had.
#include <gtest/gtest.h>

#include <string>

#include "core/navigation.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "engine/world/SceneSwitcher.h"
#include "run/Level.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// An enemy spawned where the mesh does not reach never walks, and its wave never clears.
TEST(BuildList, EverySpawnPointOfEveryLevelIsWithinReachOfTheNavigationMesh) {
    test::TestEngine t{test::TestEngineOptions{1, {}, true}};
    const auto build = t.engine().scenes().buildList();
    ASSERT_FALSE(build.empty());
    int levels = 0;
    for (const std::string& name : build) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(t.engine().scenes().loadNow(name, error)) << error;
        for (const Level* level : findComponents<Level>(true)) {
            ++levels;
            EXPECT_TRUE(navigation::ready()) << "a scene with levels needs a navigation section";
            for (const std::string& line : level->unreachableSpawnPoints()) ADD_FAILURE() << line;
        }
    }
    EXPECT_GT(levels, 0);  // the run's levels were found and checked
}

// A free-roam enemy placed off the mesh would be moved onto it, or stand for good; one on a
// patch of mesh the player's cannot reach would never come. Standing targets (no mesh use)
// are left out.
TEST(BuildList, EveryFreeRoamEnemyStandsOnTheMeshAndCanWalkToThePlayer) {
    constexpr float kReach = 1.0f;  // metres from the enemy's feet to the nearest mesh point
    test::TestEngine t{test::TestEngineOptions{1, {}, true}};
    int enemies = 0;
    for (const std::string& name : t.engine().scenes().buildList()) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(t.engine().scenes().loadNow(name, error)) << error;
        t.frames(1);  // agents are placed on the mesh by the first update
        for (EnemyAI* ai : findComponents<EnemyAI>(true)) {
            if (!ai->navMeshEnable) continue;
            ++enemies;
            ASSERT_TRUE(navigation::ready()) << "a scene with enemies needs a navigation section";
            const std::string who = "'" + ai->object().name + "'";
            Vec3 at = ai->object().position();
            EXPECT_TRUE(navigation::nearestPoint(at, kReach))
                << who << " at " << at.x << ", " << at.y << ", " << at.z << " is off the mesh";
            EXPECT_TRUE(ai->navAgent && ai->navAgent->onNavMesh()) << who;
            if (!ai->positionPlayer) {
                ADD_FAILURE() << who << " chases nobody";
                continue;
            }
            auto walk = navigation::findPath(at, ai->positionPlayer->position());
            EXPECT_TRUE(walk && walk->complete) << who << " cannot walk to the player";
        }
    }
    EXPECT_GT(enemies, 0);
}

}  // namespace
}  // namespace rs
