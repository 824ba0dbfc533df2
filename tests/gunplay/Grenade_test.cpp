// The grenade's blast: strictly inside its radius, living and active enemies only.
#include "gunplay/Grenade.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "run/Enemy.h"
#include "run/GameController.h"
#include "run/RunScene.h"

namespace rs {
namespace {

TEST(Grenade, KillsStrictlyInsideTheRadiusAndNeverTheDeadOrThePendingTwice) {
    test::TestEngine t;
    test::writeRunAssets(t);
    test::RunScene s;
    s.levels = test::levelObject("L1", 0, 3, 1) + test::levelObject("L2", 50, 1);
    s.levelIds = R"("L1", "L2")";
    s.extra = R"({"id": "g", "name": "Bomb", "position": [0, 0, 10], "components": [
      {"type": "Grenade", "m_explosionEff": "fx", "m_mesh": "g", "distanceDie": 2},
      {"type": "ShapeRenderer"}], "children": [{"id": "fx", "name": "Fx", "components": [
      {"type": "ParticleSystem", "playOnEnable": false}, {"type": "SoundSource"}]}]},)";
    ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
    t.seconds(3.2);  // arrived: two of the three released, one pending
    std::vector<Enemy*> live = findComponents<Enemy>();
    ASSERT_EQ(live.size(), 2u);
    Grenade* bomb = findObject("Bomb")->component<Grenade>();
    live[0]->object().setPosition({0, 0, 11});  // inside
    live[1]->object().setPosition({0, 0, 12});  // exactly at the radius
    bomb->Explosion();
    EXPECT_TRUE(live[0]->die);
    EXPECT_FALSE(live[1]->die);
    EXPECT_TRUE(t.logged("Explosion: 2"));
    EXPECT_TRUE(t.logged("Vector3.Distance(transform.position, enemy.transform.position): 2"));
    EXPECT_EQ(GameController::instance->CountEnemy, 2);
    bomb->Explosion();
    EXPECT_EQ(GameController::instance->CountEnemy, 2) << "the dead are not killed again";
    EXPECT_EQ(findComponents<Enemy>(true).size(), 3u) << "the pending one is untouched";
}

}  // namespace
}  // namespace rs
