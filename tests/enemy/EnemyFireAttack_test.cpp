// The enemy's fire on real particles and real physics: each particle that strikes the player
// takes its damage, also after the enemy's death; other objects and a "Player" object without
// health are left alone.
#include "enemy/EnemyFireAttack.h"

#include <gtest/gtest.h>

#include "character/Health.h"
#include "core/particles.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyScene.h"

namespace rs {
namespace {

// Three particles straight ahead at 10 units per second, from just in front of the enemy.
constexpr const char* kFire = R"({"name": "Fire", "position": [0, 1, 1], "components": [
  {"type": "ParticleSystem", "looping": false, "duration": 1, "emissionRate": 0,
   "bursts": [{"time": 0, "count": 3}], "spreadAngle": 0, "startSpeed": 10,
   "startLifetime": 3, "collides": true, "playOnEnable": false},
  {"type": "EnemyFireAttack", "Damage": 10}]},)";

class EnemyFireAttackTest : public ::testing::Test {
protected:
    void load(bool playerHealth, const std::string& extra = "") {
        engine.reset();
        engine = std::make_unique<test::TestEngine>();
        test::writeEnemyAssets(*engine);
        test::EnemyScene s;
        s.playerHealth = playerHealth;
        s.player = {0, 1, 6};
        s.objects = std::string(kFire) + extra;
        ASSERT_TRUE(engine->loadSceneText("S", s.json()));
        findObject("Zombie")->component<EnemyAI>()->setEnabled(false);
        engine->frames(2);
        fire = findObject("Fire")->component<ParticleSystem>();
    }

    std::unique_ptr<test::TestEngine> engine;
    ParticleSystem* fire = nullptr;
};

TEST_F(EnemyFireAttackTest, EachParticleOnThePlayerTakesItsDamageEvenAfterDeath) {
    load(true);
    findObject("Zombie")->component<EnemyHealth>()->health = -5;
    fire->play();
    engine->seconds(1);
    EXPECT_EQ(findObject("Player")->component<Health>()->health, 70);
    EXPECT_EQ(fire->particleCount(), 0);
}

TEST_F(EnemyFireAttackTest, ParticlesOnOtherObjectsOrAPlayerWithoutHealthDoNothing) {
    load(true, R"({"name": "Wall", "position": [0, 1, 3], "components": [
      {"type": "BoxCollider", "size": [2, 2, 0.2]}]},)");
    fire->play();
    engine->seconds(1);
    EXPECT_EQ(findObject("Player")->component<Health>()->health, 100);
    load(false);
    fire->play();
    engine->seconds(1);
    EXPECT_EQ(fire->particleCount(), 0) << "the particles struck the player and died";
}

}  // namespace
}  // namespace rs
