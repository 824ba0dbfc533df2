// The player's side of free roam on the game's own map, played through input scripts: a
// crouching player is struck, healed and refilled as a standing one is; the sniper hits what
// the crosshair and its scope are on at 10 and 40 units; the stairs are walked up to their
// landing in every lane; and a standing player at a low tunnel's mouth is told to crouch and
// cannot jump the view into its roof.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/Health.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/PlayerSitDown.h"
#include "character/WeaponAmmo.h"
#include "core/physics.h"
#include "core/scene.h"
#include "core/time.h"
#include "enemy/EnemyHealth.h"
#include "engine/input/InputScript.h"
#include "engine/world/SceneSwitcher.h"
#include "support/FreeRoamFixture.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

struct FreeRoamPlayer : test::FreeRoamFixture {
    Object& camera() const { return *player->find("Main Camera"); }
    // Turns the body and the view so that the view's centre line, the crosshair's, passes
    // through `target`.
    void look(Vec3 target) {
        Vec3 along = target - camera().position();
        player->setRotation(Quat::lookRotation({along.x, 0, along.z}));
        camera().setRotation(Quat::lookRotation(along));
        player->component<PhysicsFirstPersonController>()->mouseLook.Init(*player, camera());
    }
};

TEST_F(FreeRoamPlayer, CrouchedThePlayerIsStruckHealedAndTakesABox) {
    // A ghoul two units ahead strikes the crouching player.
    start(R"({"events": [{"at": 0.1, "press": "SitDown"}]})", {-21, 1, 3});
    Health* health = player->component<Health>();
    until(0.5);
    ASSERT_TRUE(player->component<PlayerSitDown>()->crouched());
    while (gameTime() < 6 && health->health == 100) t->frames(1);
    EXPECT_LT(health->health, 100) << "struck on the crouching capsule";

    // From the start, crouched: right into the first box, then ahead into the first kit.
    start(R"({"events": [{"at": 0.1, "press": "SitDown"},
      {"at": 0.5, "axis": "Vertical", "value": 1}, {"at": 1.1, "axis": "Vertical", "value": 0},
      {"at": 1.1, "axis": "Horizontal", "value": 1}, {"at": 2.3, "axis": "Horizontal", "value": 0},
      {"at": 2.5, "axis": "Vertical", "value": 1}, {"at": 3.0, "axis": "Vertical", "value": 0}]})",
          {0, 1, -45});
    health = player->component<Health>();
    WeaponAmmo* pistol = player->find("Main Camera/HandsGun")->component<WeaponAmmo>();
    Ref<Object> box(findObject("ArmoredBox 1")), kit(findObject("FirstAidKit 1"));
    t->frames(1);
    health->SetDamage(60);
    int magazines = pistol->Magazine;
    until(4.0);
    EXPECT_TRUE(player->component<PlayerSitDown>()->crouched());
    EXPECT_FALSE(box) << "taken at " << player->position().x << ", " << player->position().z;
    EXPECT_EQ(pistol->Magazine, magazines + 5);
    EXPECT_FALSE(kit);
    EXPECT_EQ(health->health, 100);
}

TEST_F(FreeRoamPlayer, TheSniperHitsTheHeadUnderTheCrosshairAndItsScopeAtTenAndFortyUnits) {
    struct Case {
        const char* name;
        Vec3 at;
    } cases[] = {{"10 units", {0, 1, -45}}, {"40 units", {-30, 1, -45}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(R"({"events": [{"at": 0.3, "tap": "7"}, {"at": 2.0, "press": "Aiming"},
                             {"at": 2.6, "tap": "Fire1"}]})",
              c.at);
        Object* dummy = findObject("Dummy 1");
        Object* head = dummy->find("Head");
        t->frames(1);
        look(head->position());
        until(2.5);
        Object* scope = player->find("Main Camera/HandsSniperRifle/ScopeCamera");
        ASSERT_TRUE(scope->isActiveInTree()) << "the rifle is in hand";
        ASSERT_TRUE(findObject("ScopeOverlay")->isActive()) << "aiming through the scope";
        auto seen = physics::raycast({scope->position(), scope->forward()}, 300,
                                     physics::defaultQueryMask(), physics::Triggers::Ignore);
        ASSERT_TRUE(seen && seen->collider);
        EXPECT_EQ(&seen->collider->object(), head) << "the scope's reticle is on the head";
        until(3.5);
        EXPECT_EQ(dummy->component<EnemyHealth>()->health, 1000 - (80 + 4))
            << "one hit on the head: the rifle's 80 and the head's own 4";
    }
}

TEST_F(FreeRoamPlayer, TheStairsAreWalkedUpToTheLandingInEveryLane) {
    // The steps span x 42 to 46; their foot is at z 5.25 and the landing starts at z 10.25,
    // 1.8 up (the body's centre 2.8 up there).
    for (float x : {42.5f, 44.0f, 45.5f}) {
        SCOPED_TRACE(x);
        start(R"({"events": [{"at": 0.3, "axis": "Vertical", "value": 1},
                             {"at": 2.2, "axis": "Vertical", "value": 0}]})",
              {x, 1, 3});
        destroyNow(*findObject("Ghoul Landing"));  // it would come down the stairs at us
        double foot = -1, landing = -1;
        while (gameTime() < 2.2 && landing < 0) {
            t->frames(1);
            Vec3 p = player->position();
            if (foot < 0 && p.z > 5.25f - 0.4f) foot = gameTime();
            if (p.z > 10.25f && p.y > 2.75f) landing = gameTime();
        }
        ASSERT_GT(landing, 0) << "stopped at z " << player->position().z << ", height "
                              << player->position().y;
        EXPECT_LT(landing - foot, 1.5) << "up the 4.5 units of stairs at walking pace";
        until(4.0);
        EXPECT_GT(player->position().y, 2.75f) << "still on the landing";
        EXPECT_NEAR(player->position().x, x, 0.3f) << "kept to its lane";
    }
}

TEST_F(FreeRoamPlayer, AtTheLowTunnelsMouthAStandingPlayerIsToldToCrouchAndCannotJump) {
    // The roof's underside is 1.7 up, from z -19 to -9; its volume reaches half a unit beyond.
    start(R"({"events": [{"at": 0.3, "axis": "Vertical", "value": 1},
      {"at": 2.0, "tap": "Jump"},
      {"at": 3.0, "press": "SitDown"}, {"at": 3.6, "release": "SitDown"},
      {"at": 3.8, "tap": "Jump"}, {"at": 5.0, "axis": "Vertical", "value": 0}]})",
          {0, 1, -24});
    Object* hint = findObject("HUD")->find("CrouchHint");
    ASSERT_NE(hint, nullptr);
    auto* sit = player->component<PlayerSitDown>();
    auto* controller = player->component<PhysicsFirstPersonController>();
    struct Check {
        double at;
        const char* what;
        bool inside, hinted;
    } checks[] = {
        {1.0, "walking up to the mouth", false, false},
        {1.9, "stopped by the roof at the mouth", true, true},
        {2.9, "the jump was refused", true, true},
        {3.4, "crouched, the hint is gone", true, false},
        {4.0, "inside, the button let go, still crouched and no jump", true, false},
        {6.0, "out at the far end, standing", false, false},
    };
    float highestView = 0;
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        while (gameTime() < c.at) {
            t->frames(1);
            highestView = std::max(highestView, camera().position().y);
            ASSERT_FALSE(controller->Jumping()) << "at z " << player->position().z;
        }
        EXPECT_EQ(sit->insideTunnel(), c.inside) << "at z " << player->position().z;
        EXPECT_EQ(hint->isActive(), c.hinted);
    }
    EXPECT_LT(highestView, 1.7f) << "the view never rose to the roof";
    EXPECT_GT(player->position().z, -8.5f);
    EXPECT_FALSE(sit->crouched());
}

}  // namespace
}  // namespace rs
