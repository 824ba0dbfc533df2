#include "autopilot/FreeRoamSight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autopilot/RoamArena.h"
#include "core/scene.h"
#include "enemy/EnemyHealth.h"
#include "props/FirstAidKit.h"

namespace rs {
namespace {

using test::dummy;
using test::pickup;
using test::RoamArena;
using test::RoamArenaOptions;

std::vector<std::string> names(const std::vector<Ref<Object>>& objects) {
    std::vector<std::string> out;
    for (const Ref<Object>& o : objects)
        if (o) out.push_back(o->name);
    return out;
}

std::vector<std::string> enemyNames(const FreeRoamSeen& seen) {
    std::vector<std::string> out;
    for (const EnemySeen& e : seen.enemies)
        if (e.body) out.push_back(e.body->name);
    return out;
}

// The sight keeps what it found between looks: what arrives later must still be seen, and
// what is destroyed or put away must not be.
TEST(FreeRoamSight, SeesWhatArrivesAfterItsFirstLookAndNothingGoneOrPutAway) {
    RoamArena a;
    RoamArenaOptions o;
    o.objects = dummy("first", {0, 0, 10}) + dummy("second", {4, 0, 10}) +
                pickup("FirstAidKit", "Kit", {7, 0.6f, -25}) +
                pickup("ArmoredBox", "Box", {-7, 0.6f, -25});
    ASSERT_TRUE(a.load(o));
    FreeRoamProbe sight = freeRoamSight();
    FreeRoamSeen before = sight();
    ASSERT_TRUE(before.player);
    EXPECT_EQ(enemyNames(before), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(names(before.aidKits), std::vector<std::string>{"Kit"});
    EXPECT_EQ(names(before.ammoBoxes), std::vector<std::string>{"Box"});

    Object& kit = createObject("LateKit");
    kit.addComponent<FirstAidKit>();
    Object& enemy = createObject("late");
    enemy.addComponent<EnemyHealth>();
    destroyNow(*findObject("first"));
    findObject("Kit")->setActive(false);
    a.t.frames(1);
    FreeRoamSeen after = sight();
    EXPECT_EQ(enemyNames(after), (std::vector<std::string>{"second", "late"}));
    EXPECT_EQ(names(after.aidKits), std::vector<std::string>{"LateKit"});
    EXPECT_EQ(names(after.ammoBoxes), std::vector<std::string>{"Box"});

    // Nothing created or destroyed since: a health falling still shows.
    enemy.component<EnemyHealth>()->health = 0;
    FreeRoamSeen again = sight();
    ASSERT_EQ(again.enemies.size(), 2u);
    EXPECT_FALSE(again.enemies[1].alive);
    EXPECT_EQ(again.enemies[1].health, 0);
}

// In the scene's order, as a search of the scene would find them, whatever order they joined
// the list of live enemies in; and only the scene's own while another engine runs beside it.
TEST(FreeRoamSight, AnEnemyPutAwayAndBackIsSeenOnceInItsPlaceAndNoOtherEnginesEnemies) {
    RoamArena a;
    RoamArenaOptions o;
    o.objects = dummy("first", {0, 0, 10}) + dummy("second", {4, 0, 10});
    ASSERT_TRUE(a.load(o));
    FreeRoamProbe sight = freeRoamSight();
    Object& first = *findObject("first");
    first.setActive(false);
    EXPECT_EQ(enemyNames(sight()), std::vector<std::string>{"second"});
    first.setActive(true);
    EXPECT_EQ(enemyNames(sight()), (std::vector<std::string>{"first", "second"}));

    RoamArena other;
    o.objects = dummy("third", {0, 0, 10});
    ASSERT_TRUE(other.load(o));
    EXPECT_EQ(enemyNames(freeRoamSight()()), std::vector<std::string>{"third"});
}

}  // namespace
}  // namespace rs
