// Where a blow came from, on the screen: the marker on the side of the blow's origin as the
// view sees it shows and fades; an enemy's strike and its fire bring their origin along on
// real physics and particles, and a blow without one leaves the markers dark.
#include "character/HurtMarker.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "character/Health.h"
#include "core/particles.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyScene.h"

namespace rs {
namespace {

using Side = HurtMarker::Side;

// The markers, and a strike volume and a fire beside the enemy at the origin: the volume just
// ahead of it (+z), the fire shooting along +x from one unit to its left.
constexpr const char* kObjects = R"(
  {"id": "markers", "name": "Markers", "components": [
    {"type": "HurtMarker", "playerHealth": "player", "view": "player",
     "left": "markers/L", "right": "markers/R", "ahead": "markers/A", "behind": "markers/B"}],
   "children": [
    {"name": "L", "components": [{"type": "Image", "color": [1, 0, 0, 0.8]}]},
    {"name": "R", "components": [{"type": "Image", "color": [1, 0, 0, 0.8]}]},
    {"name": "A", "components": [{"type": "Image", "color": [1, 0, 0, 0.8]}]},
    {"name": "B", "components": [{"type": "Image", "color": [1, 0, 0, 0.8]}]}]},
  {"name": "Hand", "position": [0, 1, 0.8], "components": [
    {"type": "SphereCollider", "trigger": true, "radius": 0.3},
    {"type": "EnemyAttack", "Damage": 30, "Enemyhealth": "enemy"}]},
  {"name": "Fire", "position": [-1, 1, 10], "rotation": [0, 90, 0], "components": [
    {"type": "ParticleSystem", "looping": false, "duration": 1, "emissionRate": 0,
     "bursts": [{"time": 0, "count": 1}], "spreadAngle": 0, "startSpeed": 10,
     "startLifetime": 3, "collides": true, "playOnEnable": false},
    {"type": "EnemyFireAttack", "Damage": 10}]},)";

struct HurtMarkerTest : ::testing::Test {
    std::unique_ptr<test::TestEngine> t;
    Object* player = nullptr;
    Health* health = nullptr;
    HurtMarker* markers = nullptr;

    void SetUp() override {
        t = std::make_unique<test::TestEngine>();
        test::writeEnemyAssets(*t);
        test::EnemyScene s;
        s.objects = kObjects;
        s.sightRadius = 0.5f;  // the enemy never notices the player
        ASSERT_TRUE(t->loadSceneText("S", s.json()));
        findObject("Zombie")->component<EnemyAI>()->setEnabled(false);
        player = findObject("Player");
        health = player->component<Health>();
        markers = findObject("Markers")->component<HurtMarker>();
        t->frames(2);
    }
    // The opacities of the four markers, left, right, ahead, behind.
    std::array<float, 4> shown() const {
        std::array<float, 4> a{};
        const char* names[] = {"L", "R", "A", "B"};
        for (int i = 0; i < 4; ++i)
            a[i] = findObject("Markers")->child(names[i])->component<Image>()->color.a;
        return a;
    }
    void face(float yaw, float pitch = 0) { player->setEulerAngles({pitch, yaw, 0}); }
};

TEST_F(HurtMarkerTest, TheMarkerOnTheSideOfTheBlowShowsAndFades) {
    struct Case {
        const char* what;
        float yaw, pitch;
        Vec3 from;  // the blow's origin, from the player
        Side side;
    } cases[] = {
        {"a blow from the left", 0, 0, {-3, 0, 0.5f}, Side::Left},
        {"from the right", 0, 0, {3, 1, -0.5f}, Side::Right},
        {"from ahead", 0, 0, {0.5f, 0, 4}, Side::Ahead},
        {"from behind", 0, 0, {-0.5f, -1, -4}, Side::Behind},
        {"turned a quarter right, what stands ahead of the world is on the left",
         90,
         0,
         {0, 0, 4},
         Side::Left},
        {"turned about, the world's left is the view's right", 180, 0, {-3, 0, 0}, Side::Right},
        {"looking down changes no side", 0, 70, {-3, 0, 0.5f}, Side::Left},
        {"as far ahead as to the left counts as the left", 0, 0, {-2, 0, 2}, Side::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        face(c.yaw, c.pitch);
        health->health = 100;
        health->SetDamageFrom(5, player->position() + c.from);
        EXPECT_EQ(health->health, 95) << "the blow is taken as any other";
        t->frames(1);
        EXPECT_EQ(markers->showing(), c.side);
        auto a = shown();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(a[i], static_cast<int>(c.side) == i + 1 ? 0.8f : 0.0f, 0.02f) << i;

        t->seconds(0.5);
        float half = shown()[static_cast<int>(c.side) - 1];
        EXPECT_GT(half, 0.2f);
        EXPECT_LT(half, 0.6f) << "fading";
        t->seconds(0.6);
        EXPECT_EQ(markers->showing(), Side::None);
        EXPECT_EQ(shown(), (std::array<float, 4>{})) << "gone after a second";
    }
}

TEST_F(HurtMarkerTest, AnEnemysStrikeAndFireShowWhereTheyCameFromAndAPlainBlowShowsNothing) {
    health->SetDamage(5);
    t->frames(1);
    EXPECT_EQ(markers->showing(), Side::None) << "a blow with no origin";

    // Facing -x, the enemy at the origin stands to the player's left as it walks into the
    // strike volume ahead of it.
    face(270);
    player->setPosition({0, 1, 1.2f});
    t->frames(3);
    EXPECT_EQ(health->health, 65);
    EXPECT_EQ(markers->showing(), Side::Left);

    // Facing +z, the fire comes from the left too; facing -z, from the right.
    struct Fire {
        float yaw;
        Side side;
    } fires[] = {{0, Side::Left}, {180, Side::Right}};
    for (const Fire& f : fires) {
        SCOPED_TRACE(f.yaw);
        player->setPosition({4, 1, 10});
        face(f.yaw);
        t->seconds(1.2);
        int before = health->health;
        findObject("Fire")->component<ParticleSystem>()->play();
        t->seconds(0.6);
        EXPECT_EQ(health->health, before - 10) << "one particle struck";
        EXPECT_EQ(markers->showing(), f.side);
    }
}

}  // namespace
}  // namespace rs
