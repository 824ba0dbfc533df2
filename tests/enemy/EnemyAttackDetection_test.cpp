// The attack range follows the player in and out of its real trigger volume; other objects
// and the AI's attack count are left alone.
#include "enemy/EnemyAttackDetection.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyScene.h"

namespace rs {
namespace {

TEST(EnemyAttackDetection, FollowsThePlayerInAndOutOfTheVolume) {
    test::TestEngine t;
    test::writeEnemyAssets(t);
    test::EnemyScene s;
    s.objects = R"({"name": "Crate", "tag": "Untagged", "position": [5, 1, 5], "components": [
      {"type": "RigidBody", "kinematic": true, "useGravity": false},
      {"type": "BoxCollider"}]},)";
    ASSERT_TRUE(t.loadSceneText("S", s.json()));
    auto* range = findObject("Range")->component<EnemyAttackDetection>();
    auto* ai = findObject("Zombie")->component<EnemyAI>();
    ai->setEnabled(false);  // the enemy stays where it is
    Object* player = findObject("Player");
    Object* crate = findObject("Crate");
    t.frames(2);
    EXPECT_FALSE(range->attack);
    crate->setPosition({0.5f, 1, 0});
    t.frames(3);
    EXPECT_FALSE(range->attack) << "only the player counts";
    crate->setPosition({5, 1, 5});
    struct Step {
        Vec3 at;
        bool inside;
    } steps[] = {{{0, 1, 1}, true}, {{0, 1, 6}, false}, {{1, 1, 0}, true}};
    ai->attackCount = 2;
    for (const Step& st : steps) {
        player->setPosition(st.at);
        t.frames(3);
        EXPECT_EQ(range->attack, st.inside);
    }
    EXPECT_EQ(ai->attackCount, 2) << "leaving and coming back does not reset the count";
}

}  // namespace
}  // namespace rs
