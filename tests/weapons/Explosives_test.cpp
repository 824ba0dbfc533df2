// The grenades' blast: the effect at the grenade, 100 to every enemy part in the sphere (walls
// do not shelter them), one push per rigid body however many of its colliders are inside, the
// player unhurt; the launched grenade sets off on any contact, the hand grenade on its fuse.
#include <gtest/gtest.h>

#include <string>

#include "character/Health.h"
#include "core/audio.h"
#include "core/physics.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyScene.h"
#include "support/TestEngine.h"
#include "weapons/GrenadeGunCollider.h"
#include "weapons/GrenadeHand.h"

namespace rs {
namespace {

// Bodies without gravity, so what moves them is the blast alone. Crate A has two colliders
// (its own and a child's, the same box), crate B two side by side; Lone has one.
constexpr const char* kCrates = R"(
  {"name": "CrateA", "position": [3, 3, -3], "components": [
    {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}],
   "children": [{"name": "CrateAInner", "components": [{"type": "BoxCollider"}]}]},
  {"name": "CrateB", "position": [-3, 3, -3], "components": [
    {"type": "RigidBody", "useGravity": false, "mass": 2}, {"type": "BoxCollider"}],
   "children": [{"name": "CrateBSide", "position": [-1, 0, 0],
     "components": [{"type": "BoxCollider"}]}]},
  {"name": "Lone", "position": [0, 3, -6], "components": [
    {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]},
  {"name": "Arm", "tag": "HitedEnemy", "position": [0.5, 1.2, 0], "components": [
    {"type": "BoxCollider", "size": [0.2, 0.6, 0.2]},
    {"type": "EnemyDamage", "damage": 2, "Health": "enemy", "enemyAI": "enemy"}]},
  {"name": "FarPart", "tag": "HitedEnemy", "position": [0, 1, 12], "components": [
    {"type": "BoxCollider"},
    {"type": "EnemyDamage", "damage": 1000, "Health": "enemy", "enemyAI": "enemy"}]},
  {"name": "Wall", "position": [0, 1, -1.5], "components": [
    {"type": "BoxCollider", "size": [4, 3, 0.2]}]},)";

class ExplosivesTest : public ::testing::Test {
protected:
    void load(const std::string& grenade) {
        test::writeEnemyAssets(t);
        t.writeAsset("resources/Boom.json", R"({"id": "fx", "name": "Boom", "components": [
          {"type": "SoundSource", "clipLength": 1},
          {"type": "ParticleSystemMultiplier", "soundExplosion": "fx"}]})");
        test::EnemyScene scene;
        scene.sightRadius = 0.2f;
        scene.player = {0, 1, -4.5f};  // in range of the blast
        scene.objects = std::string(kCrates) + grenade;
        std::string error;
        ASSERT_TRUE(t.loadSceneText("S", scene.json(), &error)) << error;
        health = findObject("Zombie")->component<EnemyHealth>();
    }
    Vec3 velocity(const char* name) { return findObject(name)->component<RigidBody>()->velocity(); }
    Object* effect() {
        for (Object* o : sceneObjects())
            if (o->name == "Boom (copy)") return o;
        return nullptr;
    }
    // The blast law at 4 units of strength and a radius of 10: 4 (1 - d / 10) at distance d
    // from the centre to the body's nearest point.
    static float impulse(float d) { return 4 * (1 - d / 10); }

    test::TestEngine t;
    EnemyHealth* health = nullptr;
};

TEST_F(ExplosivesTest, ABlastHurtsEveryPartInRangeAndPushesEachBodyOnce) {
    load(R"({"name": "Grenade", "position": [0, 1, -3], "components": [
      {"type": "GrenadeHand", "timeWait": 0, "explosion": "Boom"}]},)");
    t.frames(2);  // the first physics tick falls in the second frame
    ASSERT_EQ(findObject("Grenade"), nullptr) << "it exploded on its first physics tick";
    ASSERT_NE(effect(), nullptr);
    EXPECT_NEAR((effect()->position() - Vec3{0, 1, -3}).length(), 0, 1e-4f);
    EXPECT_TRUE(effect()->component<SoundSource>()->isPlaying());

    EXPECT_EQ(health->health, 100 - 101 - 110 - 102)
        << "body, head and arm behind the wall, each 100 plus its own; the far part untouched";
    EXPECT_TRUE(findObject("Zombie")->component<EnemyAI>()->Hited);
    EXPECT_EQ(findObject("Player")->component<Health>()->health, 100) << "the player is never hurt";

    // Nearest points: A at (2.5, 2.5, -3), B's side box at (-2.5, 2.5, -3), Lone at (0, 2.5, -5.5).
    float dA = Vec3{2.5f, 1.5f, 0}.length(), dLone = Vec3{0, 1.5f, 2.5f}.length();
    EXPECT_NEAR(velocity("CrateA").length(), impulse(dA), 0.05f) << "two colliders, one push";
    EXPECT_NEAR(velocity("CrateB").length(), impulse(dA) / 2, 0.05f) << "mass 2";
    EXPECT_NEAR(velocity("Lone").length(), impulse(dLone), 0.05f);
    EXPECT_GT(velocity("CrateA").x, 0) << "away from the centre";
    EXPECT_GT(velocity("Lone").y, 0) << "the push lifts";
}

TEST_F(ExplosivesTest, AHandGrenadeSpinsThroughItsFuseAndThenExplodes) {
    load(R"({"name": "Grenade", "position": [0, 1, -3], "components": [
      {"type": "GrenadeHand", "timeWait": 0.5, "explosion": "Boom"}]},)");
    t.seconds(0.45);
    Object* g = findObject("Grenade");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(health->health, 100);
    EXPECT_EQ(effect(), nullptr);
    EXPECT_GT(1 - std::fabs(g->rotation().w), 1e-3f) << "it has turned";
    t.engine().clock().frameLength = 0.1;  // five physics steps in the next frame
    t.frames(1);
    EXPECT_EQ(findObject("Grenade"), nullptr);
    EXPECT_LT(health->health, 0);
    int effects = 0;
    for (Object* o : sceneObjects()) effects += o->name == "Boom (copy)";
    EXPECT_EQ(effects, 1) << "one blast, however many physics steps the frame ran";
}

TEST_F(ExplosivesTest, ALaunchedGrenadeExplodesWhereItFirstTouchesAnything) {
    load(R"({"name": "Grenade", "position": [0, 1, -2.5], "components": [
      {"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1},
      {"type": "GrenadeGunCollider", "explosion": "Boom"}]},)");
    findObject("Grenade")->component<RigidBody>()->setVelocity({0, 0, 5});
    t.frames(3);
    EXPECT_NE(findObject("Grenade"), nullptr);
    EXPECT_EQ(health->health, 100);
    t.seconds(0.5);
    EXPECT_EQ(findObject("Grenade"), nullptr);
    ASSERT_NE(effect(), nullptr);
    EXPECT_NEAR(effect()->position().z, -1.7f, 0.15f) << "at the wall it struck";
    EXPECT_EQ(health->health, 100 - 101 - 110 - 102);
}

// Each grenade hears the contact, though the other removes itself at it.
TEST_F(ExplosivesTest, TwoLaunchedGrenadesThatMeetBothExplode) {
    auto grenade = [](const std::string& name, int x) {
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 1, -3], "components": [
          {"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1},
          {"type": "GrenadeGunCollider", "explosion": "Boom"}]},)";
    };
    load(grenade("West", 6) + grenade("East", 8));
    findObject("West")->component<RigidBody>()->setVelocity({5, 0, 0});
    findObject("East")->component<RigidBody>()->setVelocity({-5, 0, 0});
    t.seconds(0.5);
    EXPECT_EQ(findObject("West"), nullptr);
    EXPECT_EQ(findObject("East"), nullptr);
    int effects = 0;
    for (Object* o : sceneObjects()) effects += o->name == "Boom (copy)";
    EXPECT_EQ(effects, 2);
}

}  // namespace
}  // namespace rs
