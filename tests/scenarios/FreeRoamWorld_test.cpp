// The props of the free-roam map on the game's own "FreeRoam", played through input scripts:
// the layout that leads from the start into the town, running dry and reloading after an
// ammunition box, a first-aid kit after being hurt, a door opened and walked through, a spear
// trap sprung, and night and day switched on their buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "character/ChangingGun.h"
#include "character/Health.h"
#include "character/WeaponAmmo.h"
#include "core/animator.h"
#include "core/navigation.h"
#include "core/physics.h"
#include "core/render.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/input/InputScript.h"
#include "engine/render/Lighting.h"
#include "engine/world/SceneSwitcher.h"
#include "props/DoorLeaf.h"
#include "props/OpenDoor.h"
#include "props/RaiseSpears.h"
#include "support/FreeRoamFixture.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

struct FreeRoamWorld : test::FreeRoamFixture {};

// The bound is strict: a distance of exactly `within` is not near.
bool near(Vec3 a, Vec3 b, float within) {
    return distance(a, b) < within;
}

TEST_F(FreeRoamWorld, TheMapLeadsFromTheStartPastAPickupIntoTheTownsHouses) {
    start(R"({"events": []})");
    until(0.2);
    int pickups = 0;
    for (Object* o : sceneObjects())
        if (o->name.starts_with("ArmoredBox") || o->name.starts_with("FirstAidKit")) ++pickups;
    EXPECT_GE(pickups, 5);
    EXPECT_LE(pickups, 10);
    EXPECT_TRUE(near(findObject("ArmoredBox 1")->position(), player->position(), 6))
        << "a first pickup beside the start";
    EXPECT_EQ(findComponents<RaiseSpears>(true).size(), 2u);
    auto doors = findComponents<OpenDoor>(true);
    ASSERT_EQ(doors.size(), 2u);
    for (OpenDoor* door : doors) {
        SCOPED_TRACE(door->object().name);
        ASSERT_TRUE(door->animDoor);
        EXPECT_TRUE(door->animDoor->hasTrigger("Open") && door->animDoor->hasTrigger("Close"));
        // The mesh goes through the doorway: a walk from the start into the house turns at
        // the door, on the edge of the doorway's gate (0.6 either side of the leaf) or in it.
        Vec3 doorway = door->object().position();
        auto walk = navigation::findPath({0, 0, -44}, doorway + Vec3{0, 0, 5});
        ASSERT_TRUE(walk);
        EXPECT_TRUE(walk->complete);
        bool throughTheDoor = false;
        for (Vec3 c : walk->corners)
            throughTheDoor |= std::abs(c.x - doorway.x) < 1.2f && std::abs(c.z - doorway.z) < 0.7f;
        EXPECT_TRUE(throughTheDoor);
    }
    int bodies = 0;
    for (RigidBody* b : findComponents<RigidBody>(true))
        if (b->object().name.starts_with("Town Crate") ||
            b->object().name.starts_with("Town Barrel"))
            ++bodies;
    EXPECT_GE(bodies, 4) << "crates and barrels that pushes move";
}

TEST_F(FreeRoamWorld, EveryPickupLiesWhereAWalkFromTheStartTouchesIt) {
    start(R"({"events": []})");
    until(0.2);
    for (Object* o : sceneObjects()) {
        if (!o->name.starts_with("ArmoredBox") && !o->name.starts_with("FirstAidKit")) continue;
        SCOPED_TRACE(o->name);
        Vec3 at = o->position();
        auto walk = navigation::findPath({0, 0, -44}, at);
        ASSERT_TRUE(walk);
        EXPECT_TRUE(walk->complete);
        // The player's body (radius 0.4) at the walk's end must reach into the pickup's box.
        Vec3 end = walk->corners.back();
        EXPECT_LT(std::hypot(end.x - at.x, end.z - at.z), 0.6f)
            << "the walk ends at " << end.x << ", " << end.z;
    }
}

// Enemies chasing a player on or beside the raised platform were once placed on ground baked
// inside its block and stood there for good. The floor it covers has no mesh, its top has.
TEST_F(FreeRoamWorld, TheRaisedPlatformHasNoNavigationGroundInsideIt) {
    start(R"({"events": []})");
    until(0.1);
    Object* platform = findObject("Platform");
    ASSERT_NE(platform, nullptr);
    auto* box = platform->component<BoxCollider>();
    ASSERT_NE(box, nullptr);
    Vec3 c = platform->position(), h = box->size * 0.5f;
    float floor = c.y - h.y, top = c.y + h.y;
    for (float dx : {-0.8f, -0.4f, 0.0f, 0.4f, 0.8f})
        for (float dz : {-0.8f, -0.4f, 0.0f, 0.4f, 0.8f}) {
            Vec3 at{c.x + dx * h.x, floor + 0.2f, c.z + dz * h.z};
            SCOPED_TRACE(testing::Message() << "under " << at.x << ", " << at.z);
            if (auto p = navigation::nearestPoint(at, 1.5f)) {
                bool outside =
                    std::fabs(p->x - c.x) > h.x - 0.1f || std::fabs(p->z - c.z) > h.z - 0.1f;
                EXPECT_TRUE(outside || p->y > top - 0.3f)
                    << "ground inside the block at " << p->x << ", " << p->y << ", " << p->z;
            }
        }
    auto onTop = navigation::findPath({0, 0, -44}, {c.x, top, c.z});
    ASSERT_TRUE(onTop);
    EXPECT_TRUE(onTop->complete);
    EXPECT_NEAR(onTop->corners.back().y, top, 0.3f);
}

TEST_F(FreeRoamWorld, RunDryTakeABoxAndReloadAgain) {
    // Fire the last magazine empty, try to reload, walk up and right into the first box, reload.
    start(R"({"events": [
      {"at": 0.3, "press": "Fire1"}, {"at": 3.6, "release": "Fire1"},
      {"at": 3.8, "press": "Recharge"}, {"at": 4.6, "release": "Recharge"},
      {"at": 5.0, "axis": "Vertical", "value": 1}, {"at": 5.6, "axis": "Vertical", "value": 0},
      {"at": 5.6, "axis": "Horizontal", "value": 1}, {"at": 6.8, "axis": "Horizontal", "value": 0},
      {"at": 7.5, "press": "Recharge"}, {"at": 8.0, "release": "Recharge"}]})");
    t->frames(1);
    WeaponAmmo* gun = player->find("Main Camera/HandsGun")->component<WeaponAmmo>();
    // Set before the trigger goes down at 0.3, so the shots empty the loaded magazine with no
    // spare to reload from.
    gun->Magazine = 0;
    WeaponAmmo* grenades = player->find("Main Camera/HandsGrenade")->component<WeaponAmmo>();
    int grenadesBefore = grenades->bulletCount, grenadeMagazines = grenades->Magazine;
    // The first "Recharge" is up since 4.6 and the walk starts at 5.0, so this sees the failed
    // reload alone.
    until(4.9);
    EXPECT_EQ(gun->bulletCount, 0) << "dry, and no reload without a spare magazine";
    EXPECT_EQ(gun->Magazine, 0);
    // What a reload that found nothing leaves behind; RechargeGun then refuses.
    gun->magazineEmpty = true;
    // A Ref turns false once its object is gone, which is how the pickup is detected; a raw
    // pointer could not tell.
    Ref<Object> box(findObject("ArmoredBox 1"));
    // Must stay before the "Recharge" at 7.5: the box brings the spare magazines from 0 to 5, and
    // the reload then uses one, leaving the 4 checked at the end.
    until(7.4);
    EXPECT_FALSE(box) << "taken at " << player->position().x << ", " << player->position().z;
    EXPECT_EQ(gun->Magazine, 5);
    EXPECT_FALSE(gun->magazineEmpty);
    EXPECT_EQ(grenades->bulletCount, grenadesBefore + 5) << "hand grenades are counted in the hand";
    EXPECT_EQ(grenades->Magazine, grenadeMagazines);
    until(9.5);
    EXPECT_EQ(gun->bulletCount, gun->maximalBullet) << "reloaded again";
    EXPECT_EQ(gun->Magazine, 4);
}

TEST_F(FreeRoamWorld, GetHurtAndTakeAKit) {
    start(R"({"events": [{"at": 0.5, "axis": "Horizontal", "value": 1},
                         {"at": 1.8, "axis": "Horizontal", "value": 0}]})",
          {0, 1, -37});
    Health* health = player->component<Health>();
    until(0.2);
    // The damage has to come before the walk at 0.5, because a kit is left lying at full health.
    // 100 - 63 leaves 37, and the kit fills it up to 100 again.
    health->SetDamage(63);
    ASSERT_EQ(health->health, 37);
    Ref<Object> kit(findObject("FirstAidKit 1"));
    until(2.5);
    EXPECT_FALSE(kit);
    EXPECT_EQ(health->health, 100);
}

TEST_F(FreeRoamWorld, OpenADoorWalkThroughAndLeave) {
    // From the square north through the west house's door, then back out.
    start(R"({"events": [{"at": 0.5, "axis": "Vertical", "value": 1},
                         {"at": 1.6, "axis": "Vertical", "value": 0},
                         {"at": 3.0, "axis": "Vertical", "value": -1},
                         {"at": 5.0, "axis": "Vertical", "value": 0}]})",
          {-9, 1, 6});
    Object* door = findObject("HouseADoor");
    ASSERT_NE(door, nullptr);
    Animator* animator = door->component<Animator>();
    DoorLeaf* leaf = door->find("Leaf")->component<DoorLeaf>();
    // Taken while the door is still shut; both the open and the closed-again position are measured
    // against it.
    Vec3 closed = leaf->object().position();
    until(0.4);
    EXPECT_TRUE(animator->currentState().is("Closed"));
    // Walking stopped at 1.6 and turns back at 3.0, so the player is standing inside. From z 6,
    // 1.1 seconds at about 8 units a second ends near 14.8, past the 13 asked for below.
    until(2.8);
    EXPECT_TRUE(animator->currentState().is("Open"));
    // The leaf slides sideways by 2.5 along x; it does not swing.
    EXPECT_TRUE(near(leaf->object().position(), closed + Vec3{2.5f, 0, 0}, 0.01f));
    EXPECT_GT(player->position().z, 13.0f) << "inside the house";
    EXPECT_TRUE(findObject("FirstAidKit 3")) << "a kit at full health stays";
    // The walk back ends at 5.0, which leaves a second for the door to finish closing.
    until(6.0);
    EXPECT_LT(player->position().z, 8.0f) << "back out";
    EXPECT_TRUE(animator->currentState().is("Closed"));
    EXPECT_TRUE(near(leaf->object().position(), closed, 0.01f));
}

TEST_F(FreeRoamWorld, SpringASpearTrap) {
    start(R"({"events": [{"at": 0.5, "axis": "Vertical", "value": 1},
                         {"at": 1.1, "axis": "Vertical", "value": 0}]})",
          {0, 1, 25});
    Object* trapObject = findObject("SpearTrap 1");
    ASSERT_NE(trapObject, nullptr);
    RaiseSpears* trap = trapObject->component<RaiseSpears>();
    Object& spears = *trap->objSpears;
    Object& creature = *trap->parazite->objParazite;
    // The starting height, read before the trap is sprung, for measuring the rise later.
    float spearsFrom = spears.position().y;
    until(0.4);
    EXPECT_FALSE(trap->raiseSpears);
    EXPECT_FALSE(trap->parazite->object().isActive()) << "hidden until sprung";
    while (!trap->raiseSpears && gameTime() < 2) t->frames(1);
    // The loop above also ends at 2 seconds without a spring, so this tells the two outcomes
    // apart.
    ASSERT_TRUE(trap->raiseSpears);
    // The moment of springing depends on the walk, so the later checks count from here and not
    // from fixed times.
    double sprungAt = gameTime();
    EXPECT_TRUE(trap->parazite->object().isActive());
    until(sprungAt + 2);
    float end = trap->parazite->EndPosition->position().y;
    EXPECT_GE(creature.position().y, end);
    // The creature rises 3 units a second and stops on the first tick at or past its end, so it
    // may overshoot by less than one tick's rise. A step of 0.02 s, for example, would allow 0.06.
    EXPECT_LT(creature.position().y, end + 3 * physicsStep() + 1e-4f) << "a tick's rise past";
    EXPECT_NEAR(spears.position().y - spearsFrom, 0.1f * 2, 0.01f) << "0.1 a second";
    until(sprungAt + 10);
    // The spears follow the same rule at 0.1 a second: they end at positionY or less than one
    // tick's rise above it. In ten seconds they can climb 1 unit at most, so a higher positionY
    // needs a longer wait.
    EXPECT_GE(spears.position().y, trap->positionY);
    EXPECT_LT(spears.position().y, trap->positionY + 0.1f * physicsStep() + 1e-4f);
}

TEST_F(FreeRoamWorld, NightAndBackToDayOnTheirButtons) {
    start(R"({"events": [{"at": 0.5, "press": "Night"}, {"at": 0.7, "release": "Night"},
                         {"at": 1.5, "press": "Day"}, {"at": 1.7, "release": "Day"}]})");
    Object* sun = findObject("Sun");
    Light* light = sun->component<Light>();
    until(0.4);
    engine::SceneLighting day = engine::sceneLighting(t->engine());
    until(1.0);
    EXPECT_FALSE(light->enabled());
    EXPECT_NEAR(sun->localRotation().eulerAngles().x, 270, 0.01f);
    engine::SceneLighting night = engine::sceneLighting(t->engine());
    // The moon and a little ambient light: dim, bluish, far below the day's.
    EXPECT_GT(night.ambient.x, 0);
    EXPECT_LT(night.ambient.x * 5, day.ambient.x);
    EXPECT_EQ(night.reflection, 0);
    EXPECT_GT(night.lightColor.z, night.lightColor.x) << "bluish";
    EXPECT_LT(night.lightColor.length() * 2, day.lightColor.length());
    EXPECT_FALSE(night.lightDir == day.lightDir) << "the moon's own direction";
    EXPECT_LT(night.sky.z, day.sky.z);
    until(2.0);
    EXPECT_TRUE(light->enabled());
    EXPECT_EQ(render::environment().ambientIntensity, 1);
    EXPECT_EQ(render::environment().reflectionIntensity, 1);
    Quat noon = Quat::euler(154, 2.33f, 0);
    EXPECT_TRUE(near(sun->localRotation() * Vec3::forward(), noon * Vec3::forward(), 1e-4f));
    EXPECT_TRUE(near(sun->localRotation() * Vec3::up(), noon * Vec3::up(), 1e-4f));
    EXPECT_GT(engine::sceneLighting(t->engine()).lightColor.x, 0);
    EXPECT_FALSE(findObject("Moon")->component<Light>()->enabled()) << "no moon by day";
}

TEST_F(FreeRoamWorld, WalkingIntoAWallBesideTheCratesPushesThem) {
    // Inside the west house, along its east wall, into the wall beside the crates' corner.
    start(R"({"events": [{"at": 0.5, "axis": "Horizontal", "value": 1},
                         {"at": 1.2, "axis": "Horizontal", "value": 0}]})",
          {-7.0f, 1, 18.05f});
    RigidBody* crate = findObject("Town Crate 2")->component<RigidBody>();
    Vec3 from = crate->object().position();
    float fastest = 0;
    while (gameTime() < 1.5) {
        t->frames(1);
        fastest = std::max(fastest, crate->velocity().length());
    }
    // The push is small (0.1 over a 15 kg crate, weakened by distance) but far above the
    // crate's settling on the ground, which stays under 0.001.
    EXPECT_GT(fastest, 0.003f) << "the building block's push";
    EXPECT_NE(crate->object().position(), from);
}

}  // namespace
}  // namespace rs
