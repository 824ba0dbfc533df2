// Free-roam weapons on the game's own map, played through an input script from the main menu:
// the pistol fired at a standing dummy (one bullet and one hit per shot), the grenade launcher
// fired at the wall beside the dummies (the blast pushes a crate and hurts the dummies in
// range), and a hand grenade thrown that explodes once its fuse has burnt.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/Health.h"
#include "character/WeaponAmmo.h"
#include "core/animator.h"
#include "core/physics.h"
#include "core/scene.h"
#include "core/time.h"
#include "enemy/EnemyHealth.h"
#include "engine/input/InputScript.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// "Mouse X" at 0.5 turns the player 1 degree a frame: 90 frames face the dummies (+x), 20
// more face the wall south of them.
constexpr const char* kScript = R"({"events": [
  {"at": 0.2, "click": "FreeRoamButton"},
  {"at": 1.0, "axis": "Mouse X", "value": 0.5}, {"at": 2.5, "axis": "Mouse X", "value": 0},
  {"at": 3.0, "press": "Fire1"}, {"at": 4.0, "release": "Fire1"},
  {"at": 5.0, "tap": "5"},
  {"at": 6.5, "axis": "Mouse X", "value": 0.5}, {"at": 6.8333, "axis": "Mouse X", "value": 0},
  {"at": 7.5, "press": "Fire1"}, {"at": 7.7, "release": "Fire1"},
  {"at": 9.5, "tap": "6"},
  {"at": 11.0, "press": "Fire1"}, {"at": 11.2, "release": "Fire1"}
]})";

struct FreeRoamWeaponsScenario : ::testing::Test {
    std::unique_ptr<test::TestEngine> t;
    void SetUp() override {
        t = std::make_unique<test::TestEngine>(test::TestEngineOptions{5, {}, true});
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow("Main", error)) << error;
        ASSERT_TRUE(t->playScript(kScript, "free-roam-weapons.json", error)) << error;
    }
    void until(double seconds) { t->until(seconds); }
    static int count(std::string_view name) {
        int n = 0;
        for (Object* o : sceneObjects()) n += o->name == name;
        return n;
    }
    static int health(const char* dummy) {
        return findObject(dummy)->component<EnemyHealth>()->health;
    }
};

TEST_F(FreeRoamWeaponsScenario, PistolLauncherAndHandGrenadeHitTheDummiesAndPushTheCrates) {
    until(0.5);
    Object* player = findWithTag("Player");
    ASSERT_NE(player, nullptr);
    for (const std::string& line : t->engine().log().texts())
        EXPECT_EQ(line.find("FreeRoam"), std::string::npos) << line;

    // The pistol: every play of its shot takes one bullet, ejects one shell and lands one hit
    // on the dummy where the crosshair is, at eye height, where its neck meets its head: 20
    // and the part's own, 1 for the body or 4 for the head.
    until(2.9);
    EXPECT_NEAR(player->eulerAngles().y, 90, 0.01f) << "facing the dummies";
    Object* pistol = player->find("Main Camera/HandsGun");
    auto* ammo = pistol->component<WeaponAmmo>();
    auto* animator = pistol->component<Animator>();
    ASSERT_EQ(ammo->bulletCount, 7);
    int plays = 0;
    bool wasShooting = false;
    while (gameTime() < 4.9) {
        t->frames(1);
        bool shooting = animator->currentState(0).is("Shot");
        plays += shooting && !wasShooting;
        wasShooting = shooting;
    }
    EXPECT_GE(plays, 2);
    EXPECT_EQ(ammo->bulletCount, 7 - plays) << "one bullet per shot, exactly";
    EXPECT_EQ(count("Shell (copy)"), plays);
    int lost = 1000 - health("Dummy 1");
    EXPECT_GE(lost, 21 * plays);
    EXPECT_LE(lost, 24 * plays);
    EXPECT_EQ((lost - 21 * plays) % 3, 0) << lost << " is not one hit per shot";

    // The grenade launcher at the wall south of the dummies: the blast pushes the crate beside
    // the wall and costs the two dummies in range 100 and their parts' own for body and head.
    until(7.5);
    Object* launcher = player->find("Main Camera/HandsGrenadeGun");
    ASSERT_TRUE(launcher->isActive());
    Vec3 crateAt = findObject("Crate 1")->position();
    int before1 = health("Dummy 1"), before3 = health("Dummy 3");
    while (gameTime() < 9.0 && count("Explosion (copy)") == 0) t->frames(1);
    Object* blast = findObject("Explosion (copy)");
    ASSERT_NE(blast, nullptr);
    EXPECT_GT(gameTime(), 7.7f) << "the grenade flew first";
    EXPECT_NEAR(blast->position().x, 14, 1.0f) << "at the wall, where the step found the grenade";
    EXPECT_EQ(count("LauncherGrenade (copy)"), 0);
    EXPECT_EQ(launcher->component<WeaponAmmo>()->bulletCount, 5);
    EXPECT_EQ(health("Dummy 1"), before1 - 205);
    EXPECT_EQ(health("Dummy 3"), before3 - 205);
    EXPECT_EQ(health("Dummy 2"), 1000) << "out of range";
    until(9.0);
    EXPECT_GT(distance(findObject("Crate 1")->position(), crateAt), 1.0f);

    // The hand grenade: thrown during its throw animation, it explodes four seconds later.
    until(10.9);
    ASSERT_TRUE(player->find("Main Camera/HandsGrenade")->isActive());
    before3 = health("Dummy 3");
    while (gameTime() < 13.0 && count("HandGrenade (copy)") == 0) t->frames(1);
    ASSERT_EQ(count("HandGrenade (copy)"), 1);
    float thrown = gameTime();
    while (gameTime() < 17.0 && count("HandGrenade (copy)") == 1) t->frames(1);
    EXPECT_NEAR(gameTime() - thrown, 4.0f, 0.05f) << "its fuse";
    EXPECT_EQ(count("Explosion (copy)"), 1);
    EXPECT_EQ(health("Dummy 3"), before3 - 205) << "it rolled up to the wall beside the dummy";
    EXPECT_EQ(player->component<Health>()->health, 100);
}

}  // namespace
}  // namespace rs
