// The enemy's strike on real physics: once per entry of the player into the volume, nothing
// from the dead, nothing for a "Player" object without health.
#include "enemy/EnemyAttack.h"

#include <gtest/gtest.h>

#include "character/Health.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyScene.h"

namespace rs {
namespace {

// The hand is a trigger sphere fixed in front of the enemy, and the tests move the player in and
// out of it along z.
class EnemyAttackTest : public ::testing::Test {
protected:
    void load(bool playerHealth = true) {
        engine.reset();
        engine = std::make_unique<test::TestEngine>();
        test::writeEnemyAssets(*engine);
        test::EnemyScene s;
        s.playerHealth = playerHealth;
        s.objects = R"({"name": "Hand", "position": [0, 1, 0.8], "components": [
          {"type": "SphereCollider", "trigger": true, "radius": 0.3},
          {"type": "EnemyAttack", "Damage": 30, "Enemyhealth": "enemy"}]},)";
        ASSERT_TRUE(engine->loadSceneText("S", s.json()));
        findObject("Zombie")->component<EnemyAI>()->setEnabled(false);  // stands where it is
        player = findObject("Player");
        engine->frames(2);
    }
    // This needs a player loaded with health; after load(false) there is no component to read.
    int health() const { return player->component<Health>()->health; }
    void at(float z) {
        player->setPosition({0, 1, z});
        // The frames give physics time to notice the new position before the caller checks the
        // result.
        engine->frames(3);
    }

    std::unique_ptr<test::TestEngine> engine;
    Object* player = nullptr;
};

TEST_F(EnemyAttackTest, StrikesOncePerEntryOfThePlayer) {
    load();
    struct Step {
        float z;
        int health;
    } steps[] = {{1.2f, 70}, {1.1f, 70}, {1.2f, 70}, {6, 70}, {1.2f, 40}};
    // The first entry takes 30 from 100. Moving between 1.2 and 1.1 stays inside and costs
    // nothing, leaving at 6 costs nothing, and coming back takes 30 more, which leaves 40. The 20
    // extra frames per step show that staying inside does not strike again.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.z);
        at(s.z);
        engine->frames(20);
        EXPECT_EQ(health(), s.health);
    }
}

TEST_F(EnemyAttackTest, DeadEnemiesStrikeNothing) {
    load();
    findObject("Zombie")->component<EnemyHealth>()->health = 0;
    at(1.2f);
    EXPECT_EQ(health(), 100);
}

TEST_F(EnemyAttackTest, APlayerObjectWithoutHealthIsLeftAlone) {
    load(false);
    // Two entries are made, so that both a first and a repeated strike meet a player without
    // health.
    at(1.2f);
    at(6);
    at(1.2f);
    EXPECT_FALSE(player->component<Health>());
}

}  // namespace
}  // namespace rs
