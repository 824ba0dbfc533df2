// The spear trap and its creature, the door and its sliding leaf and the gate it shuts on the
// navigation mesh, the day and night switch, the building-block push and the plain mover, on a
// real engine with real physics and navigation.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "character/PlayerScene.h"
#include "core/animator.h"
#include "core/navigation.h"
#include "core/physics.h"
#include "core/render.h"
#include "core/scene.h"
#include "core/time.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyScene.h"
#include "engine/input/VirtualInput.h"
#include "props/ChangeOfDayAndNight.h"
#include "props/DoorLeaf.h"
#include "props/OpenDoor.h"
#include "props/Player.h"
#include "props/PlayerCollisionDetection.h"
#include "props/RaiseSpears.h"
#include "props/ShowParazite.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Starts from an empty scene so that tests can build objects in code; those that need JSON load
// their own scene over it.
struct MapPropsTest : ::testing::Test {
    test::TestEngine t;
    void SetUp() override { ASSERT_TRUE(t.loadSceneText("Props", R"({"objects": []})")); }

    // Makes a collider to hand straight to a trigger handler, so no real overlap is needed.
    // Handlers tell who touched them by the tag.
    Collider& toucher(const std::string& tag) {
        Object& o = createObject(tag);
        o.tag = tag;
        return o.addComponent<SphereCollider>();
    }
    Object& at(const std::string& name, Vec3 p) {
        Object& o = createObject(name);
        o.setPosition(p);
        return o;
    }
};

// Compares what the rotations do to two axes. A quaternion and its negative are the same rotation
// but differ in their numbers, and forward alone would miss a roll about itself.
bool same(Quat a, Quat b) {
    return distance(a * Vec3::forward(), b * Vec3::forward()) < 1e-4f &&
           distance(a * Vec3::up(), b * Vec3::up()) < 1e-4f;
}

// Plain pointers into the scene, which owns both components.
struct Trap {
    RaiseSpears* spears;
    ShowParazite* creature;
};

// Wires a trap whose spears should reach y = 1 and whose creature should rise from 0 to the height
// of End, 2. The spears stand at x = 3 and z = 4 so that a test can see those two stay put.
Trap makeTrap(MapPropsTest& m, float spearsY) {
    Object& c = m.at("Creature", {});
    auto& creature = c.addComponent<ShowParazite>();
    creature.objParazite = Ref<Object>(&m.at("Model", {0, 0, 0}));
    creature.EndPosition = Ref<Object>(&m.at("End", {0, 2, 0}));
    // The creature waits inactive; it is for the sprung trap to wake it.
    c.setActive(false);
    auto& trap = m.at("Trap", {}).addComponent<RaiseSpears>();
    trap.positionY = 1;
    trap.parazite = Ref<ShowParazite>(&creature);
    trap.objSpears = Ref<Object>(&m.at("Spears", {3, spearsY, 4}));
    return {&trap, &creature};
}

TEST_F(MapPropsTest, ASprungTrapRaisesSpearsAndCreatureToTheirHeightsAtMostATickPast) {
    struct Case {
        // The rows start below, at and above the target height of 1. Spears that already stand
        // higher are left there and not pulled down to it.
        float spearsFrom, spearsTo;
    } cases[] = {{0.9f, 1.0f}, {1.0f, 1.0f}, {1.7f, 1.7f}};
    // 0.002 of a unit, so the climb from 0.9 to 1.0 takes 50 ticks, one second, and the two
    // seconds waited below are ample.
    float tick = 0.1f / 50;  // the spears' rise in one physics tick
    for (const Case& c : cases) {
        // Traps of earlier rows stay in the scene. They do not interfere, because a trap holds its
        // objects by reference and not by their repeated names.
        Trap trap = makeTrap(*this, c.spearsFrom);
        trap.spears->onTriggerEntered(toucher("Enemy"));
        t.seconds(0.5);
        EXPECT_FALSE(trap.creature->object().isActive()) << "only the player springs it";
        trap.spears->onTriggerEntered(toucher("Player"));
        t.seconds(2);
        Vec3 spears = trap.spears->objSpears->position();
        EXPECT_GE(spears.y, c.spearsTo - 1e-4f) << c.spearsFrom;
        // The rise goes in whole steps and may end just past the target, so the upper bound leaves
        // two ticks, 0.004.
        EXPECT_LE(spears.y, c.spearsTo + 2 * tick) << c.spearsFrom;
        EXPECT_FLOAT_EQ(spears.x, 3);
        EXPECT_FLOAT_EQ(spears.z, 4);
        EXPECT_TRUE(trap.creature->object().isActive());
        float creatureY = trap.creature->objParazite->position().y;
        EXPECT_GE(creatureY, 2.0f - 1e-4f);
        // The creature moves in much larger steps; 3/25 allows it 0.12 of overshoot.
        EXPECT_LE(creatureY, 2.0f + 3.0f / 25);
        t.seconds(1);
        EXPECT_FLOAT_EQ(trap.creature->objParazite->position().y, creatureY) << "stays up";
    }
}

TEST_F(MapPropsTest, TheDoorOpensAndClosesForThePlayerOnly) {
    // A two-state controller is enough to read the door's answer. With toSelf off, a repeated
    // trigger does not restart the state it is already in.
    t.writeAsset("animators/Door.json", R"({"parameters": [{"name": "Open", "type": "trigger"},
        {"name": "Close", "type": "trigger"}], "layers": [{"name": "BaseLayer", "entry": "Closed",
        "anyState": [{"to": "Opened", "toSelf": false, "conditions": [{"trigger": "Open"}]},
                     {"to": "Closed", "toSelf": false, "conditions": [{"trigger": "Close"}]}],
        "states": [{"name": "Closed", "length": 1.0, "loop": true},
                   {"name": "Opened", "length": 1.0, "loop": true}]}]})");
    ASSERT_TRUE(t.loadSceneText("Door", R"({"objects": [{"name": "Door", "components": [
        {"type": "Animator", "controller": "Door"}, {"type": "OpenDoor", "animDoor": "Door"}]}]})"));
    t.frames(1);
    auto* door = findObject("Door")->component<OpenDoor>();
    auto state = [&] { return door->animDoor->currentState().is("Opened"); };
    // The steps build on each other, each starting from the state the last one left. An enemy that
    // leaves must not shut the door the player opened, and a tag other than "Player" must not open
    // it.
    struct Step {
        std::string tag;
        bool enter, opened;
    } steps[] = {{"Enemy", true, false},
                 {"Player", true, true},
                 {"Enemy", false, true},
                 {"Player", false, false},
                 {"HitedEnemy", true, false}};
    for (const Step& s : steps) {
        Collider& c = toucher(s.tag);
        if (s.enter)
            door->onTriggerEntered(c);
        else
            door->onTriggerExited(c);
        // Time for the animator to take the trigger, or to show that none was set.
        t.seconds(0.5);
        EXPECT_EQ(state(), s.opened) << s.tag << (s.enter ? " in" : " out");
    }
}

// Crouching swaps the player's standing capsule for the crouching one, and standing up swaps
// them back: one "Player" collider leaves the trigger a step before the other is reported in.
// The game's own door animator stays open through both, and still closes once the player goes.
TEST(OpenDoor, TheDoorStaysOpenWhileThePlayerCrouchesAndStandsInItsTrigger) {
    test::PlayerFixture f;
    ASSERT_TRUE(f.load());
    // The game's own animator file is copied into the test's assets, so the test follows changes
    // to it. It has to be there before an Animator that names it is added.
    std::ifstream in(std::string(RS_SOURCE_DIR) + "/assets/animators/Props/Door.json");
    std::stringstream text;
    text << in.rdbuf();
    f.t.writeAsset("animators/Props/Door.json", text.str());
    Object& door = createObject("Door");
    door.setPosition({0, 1.5f, 0});
    // Built by hand so that the controller is named before the component joins the object; this
    // form of addComponent returns the base type, hence the cast.
    auto made = std::make_unique<Animator>();
    made->controller = "Props/Door";
    Animator& animator = static_cast<Animator&>(door.addComponent(std::move(made)));
    auto& volume = door.addComponent<BoxCollider>();
    volume.trigger = true;
    // Centred on y = 1.5, the volume runs from 0 to 3 in height and 2 units out to each side.
    volume.size = {4, 3, 4};
    door.addComponent<OpenDoor>().animDoor = Ref<Animator>(&animator);
    f.t.seconds(0.3);
    ASSERT_TRUE(animator.currentState().is("Open")) << "the standing player is inside";

    struct Step {
        const char* what;
        bool sitDown;
    } steps[] = {{"crouching", true}, {"standing up", false}};
    for (const Step& s : steps) {
        f.press("SitDown", s.sitDown);
        // The state is checked on every frame, since a door that shut for a moment and opened
        // again would pass a check at the end.
        for (int i = 0; i < 60; ++i) {
            f.t.frames(1);
            ASSERT_TRUE(animator.currentState().is("Open")) << s.what << ", frame " << i;
        }
        // Shows that the crouch really happened; without it the loop above would prove nothing
        // about the swap of colliders.
        EXPECT_EQ(f.sit->crouched(), s.sitDown) << s.what;
    }
    // Far outside the 2 units the volume reaches, so this time no player collider takes the place
    // of the one that leaves.
    f.player->setPosition({20, 1, 0});
    f.t.seconds(0.2);
    EXPECT_TRUE(animator.currentState().is("Closed")) << "the player has left";
}

TEST_F(MapPropsTest, TheLeafSlidesOpenWhileTheGamesDoorAnimatorStandsOpenAndBack) {
    std::ifstream in(std::string(RS_SOURCE_DIR) + "/assets/animators/Props/Door.json");
    std::stringstream door;
    door << in.rdbuf();
    t.writeAsset("animators/Props/Door.json", door.str());
    // The leaf rests at its parent's x of 10 plus its own height of 1. An offset of 2 at speed 4
    // makes the whole slide half a second long.
    ASSERT_TRUE(t.loadSceneText("Door", R"({"objects": [{"id": "door", "name": "Door",
        "position": [10, 0, 0], "components": [{"type": "Animator", "controller": "Props/Door"}],
        "children": [{"name": "Leaf", "position": [0, 1, 0], "components": [{"type": "DoorLeaf",
          "animDoor": "door", "openOffset": [2, 0, 0], "speed": 4}]}]}]})"));
    Object& leaf = *findObject("Leaf");
    Animator& animator = *findObject("Door")->component<Animator>();
    t.seconds(0.5);
    EXPECT_EQ(leaf.position(), (Vec3{10, 1, 0})) << "stays shut";
    animator.setTrigger("Open");
    t.frames(1);  // the animator takes the trigger after the frame's ticks
    t.seconds(0.25);
    // A quarter second at 4 units a second is 1 unit, from 10 to 11. The tolerance covers one
    // physics tick of travel, 4/50 = 0.08.
    EXPECT_NEAR(leaf.position().x, 11, 0.1f) << "4 units a second";
    t.seconds(1);
    // Equality is exact here: the leaf has to land on its open place, not merely near it.
    EXPECT_EQ(leaf.position(), (Vec3{12, 1, 0})) << "stops at its open place";
    animator.setTrigger("Close");
    t.seconds(1);
    EXPECT_EQ(leaf.position(), (Vec3{10, 1, 0}));
}

// A house round the player, its one door in the south wall (x from -1.2 to 1.2 at z = 3) with
// the game's door animator, and an enemy outside that has seen the player.
std::string houseWithEnemyOutside(test::TestEngine& t) {
    std::ifstream in(std::string(RS_SOURCE_DIR) + "/assets/animators/Props/Door.json");
    std::stringstream door;
    door << in.rdbuf();
    t.writeAsset("animators/Props/Door.json", door.str());
    test::writeEnemyAssets(t);
    // Each wall is an obstacle to navigation and ends in a comma, so walls can be chained ahead of
    // further objects.
    auto wall = [](const char* name, const char* at, const char* size) {
        return std::string(R"({"name": ")") + name + R"(", "position": )" + at +
               R"(, "components": [{"type": "BoxCollider", "size": )" + size +
               R"(, "navArea": "Obstacle"}]},)";
    };
    test::EnemyScene scene;
    scene.player = {0, 1, 8};
    // The south wall comes in two pieces, 2.8 wide and centred at -2.6 and 2.6. Their inner ends
    // are at -2.6 + 1.4 = -1.2 and at 1.2, which leaves the 2.4 gap that the leaf and the gate
    // fill. The leaf's slide of 2.5 clears that gap, and its navGate field names the gate on the
    // door object.
    scene.objects = wall("WallSW", "[-2.6, 1.5, 3]", "[2.8, 3, 0.4]") +
                    wall("WallSE", "[2.6, 1.5, 3]", "[2.8, 3, 0.4]") +
                    wall("WallN", "[0, 1.5, 11]", "[8.4, 3, 0.4]") +
                    wall("WallW", "[-4, 1.5, 7]", "[0.4, 3, 8.4]") +
                    wall("WallE", "[4, 1.5, 7]", "[0.4, 3, 8.4]") + R"(
      {"id": "door", "name": "Door", "position": [0, 0, 3], "components": [
        {"type": "Animator", "controller": "Props/Door"},
        {"type": "NavGate", "center": [0, 1.25, 0], "size": [2.4, 2.5, 1.2], "closed": true}],
       "children": [{"name": "Leaf", "position": [0, 1.3, 0], "components": [
        {"type": "BoxCollider", "size": [2.4, 2.6, 0.12]},
        {"type": "DoorLeaf", "animDoor": "door", "openOffset": [2.5, 0, 0], "speed": 4,
         "navGate": "door"}]}]},)";
    return scene.json();
}

TEST_F(MapPropsTest, AClosedDoorKeepsAnEnemyOutAndAnOpenOneLetsItIn) {
    ASSERT_TRUE(t.loadSceneText("House", houseWithEnemyOutside(t)));
    Object& enemy = *findObject("Zombie");
    Object& player = *findObject("Player");
    // The bounds come from the walls: 4 - 0.2 = 3.8 at the sides and 11 - 0.2 = 10.8 at the back.
    // In front the limit is 2.6, just outside the south wall's outer face at 2.8, so an enemy in
    // the doorway already counts as inside.
    auto inside = [&] {
        Vec3 p = enemy.position();
        return std::abs(p.x) < 3.8f && p.z > 2.6f && p.z < 10.8f;
    };
    // Checked on each of the 720 frames, so that slipping in and out again would be caught as
    // well.
    for (int f = 0; f < 60 * 12; ++f) {
        t.frames(1);
        ASSERT_FALSE(inside()) << "in the shut house at " << gameTime();
    }
    // Without this an enemy that never noticed the player would pass the loop above just by
    // standing still.
    ASSERT_TRUE(enemy.component<EnemyAI>()->playerVisible()) << "it has been chasing all along";

    // The trigger goes straight to the animator, as this scene has no OpenDoor; the leaf follows
    // the animator and the gate follows the leaf.
    findObject("Door")->component<Animator>()->setTrigger("Open");
    bool cameIn = false;
    for (int f = 0; f < 60 * 15 && !cameIn; ++f) {
        t.frames(1);
        // The player stands at z = 8, so being within 2.5 of them takes the enemy well past the
        // doorway.
        cameIn = inside() && distance(enemy.position(), player.position()) < 2.5f;
    }
    EXPECT_TRUE(cameIn) << "still at " << enemy.position().x << ", " << enemy.position().z;
}

TEST_F(MapPropsTest, DayAndNightAreAppliedAgainEveryTickWhileHeldAndDayWins) {
    Object& sun = at("Sun", {});
    auto& light = sun.addComponent<Light>();
    auto& sw = sun.addComponent<ChangeOfDayAndNight>();
    sw.dirLight = Ref<Light>(&light);
    light.setEnabled(false);
    t.engine().input().setButton("Night", true);
    t.frames(2);
    for (int i = 0; i < 3; ++i) {  // someone else changes the lighting between ticks
        render::environment().ambientIntensity = 0.5f;
        render::environment().reflectionIntensity = 0.5f;
        sun.setLocalRotation(Quat::euler(10, 20, 30));
        // At 50 physics ticks a second one frame at 60 a second may contain none; three frames are
        // sure to contain at least one.
        t.frames(3);
        EXPECT_FALSE(light.enabled());
        EXPECT_TRUE(same(sun.localRotation(), Quat::euler(270, 0, 0)));
        EXPECT_EQ(render::environment().ambientIntensity, 0);
        EXPECT_EQ(render::environment().reflectionIntensity, 0);
    }
    // Night is still held, which is what puts the two buttons in conflict.
    t.engine().input().setButton("Day", true);
    t.frames(3);
    EXPECT_TRUE(light.enabled()) << "day wins with both held";
    EXPECT_TRUE(same(sun.localRotation(), Quat::euler(154, 2.33f, 0)));
    EXPECT_EQ(render::environment().ambientIntensity, 1);
    EXPECT_EQ(render::environment().reflectionIntensity, 1);
    t.engine().input().setButton("Day", false);
    t.engine().input().setButton("Night", false);
    // The buttons are released and the last applied tick is let pass before the light is changed
    // by hand; otherwise day could turn it on once more.
    t.frames(3);
    light.setEnabled(false);
    t.frames(3);
    EXPECT_FALSE(light.enabled()) << "nothing is applied with no button held";
}

TEST_F(MapPropsTest, NightTurnsOnTheMoonAndItsAmbientLightAndDayTurnsThemOff) {
    Object& sun = at("Sun", {});
    auto& light = sun.addComponent<Light>();
    auto& moon = at("Moon", {}).addComponent<Light>();
    auto& sw = sun.addComponent<ChangeOfDayAndNight>();
    sw.dirLight = Ref<Light>(&light);
    sw.moonLight = Ref<Light>(&moon);
    sw.nightAmbient = 0.3f;
    // The third row repeats the first to show that coming back from day restores night in full.
    // Reflections go to 0 at night even though the ambient light stays at 0.3.
    struct Case {
        bool day, sunOn, moonOn;
        float ambient;
    } cases[] = {{false, false, true, 0.3f}, {true, true, false, 1}, {false, false, true, 0.3f}};
    for (const Case& c : cases) {
        // Called directly, without buttons or ticks, so each row sees the effect of exactly one
        // call.
        sw.ChangeDayOrNight(c.day);
        EXPECT_EQ(light.enabled(), c.sunOn) << c.day;
        EXPECT_EQ(moon.enabled(), c.moonOn) << c.day;
        EXPECT_FLOAT_EQ(render::environment().ambientIntensity, c.ambient) << c.day;
        EXPECT_EQ(render::environment().reflectionIntensity, c.day ? 1 : 0) << c.day;
    }
}

// Without gravity the body's velocity comes from the push alone. Several colliders on one body let
// a test see whether it is pushed once or once per collider.
RigidBody& crate(MapPropsTest& m, Vec3 p, int colliders) {
    Object& o = m.at("Crate", p);
    auto& b = o.addComponent<RigidBody>();
    b.useGravity = false;
    for (int i = 0; i < colliders; ++i) o.addComponent<SphereCollider>().radius = 0.1f;
    return b;
}

TEST_F(MapPropsTest, ABuildingBlockCollisionPushesEachBodyInReachOnce) {
    Object& pusher = at("Pusher", {0, 0, 0});
    auto& push = pusher.addComponent<PlayerCollisionDetection>();
    // The first two crates mirror each other about the pusher, so equal pushes give opposite x and
    // equal y. The third, at 1.5 with a radius of 0.1, is clear of the one-unit reach.
    RigidBody& single = crate(*this, {0.5f, 0, 0}, 1);
    RigidBody& triple = crate(*this, {-0.5f, 0, 0}, 3);
    RigidBody& far = crate(*this, {1.5f, 0, 0}, 1);
    Object& wall = at("Wall", {0, 0, 5});
    wall.addComponent<BoxCollider>();
    // One frame lets the new colliders reach the physics world before the push looks for them.
    t.frames(1);

    // Collisions are made by hand with only the object filled in. The wall stands 5 units off and
    // never really touches the pusher.
    Collision notABlock;
    notABlock.object = Ref<Object>(&wall);
    push.onCollisionEntered(notABlock);
    EXPECT_EQ(single.velocity(), Vec3{}) << "only building blocks push";

    // The same wall again with nothing changed but its tag, so the tag alone decides.
    wall.tag = "BuildingBlock";
    Collision hit;
    hit.object = Ref<Object>(&wall);
    push.onCollisionEntered(hit);
    Vec3 a = single.velocity(), b = triple.velocity();
    EXPECT_GT(a.x, 0);
    EXPECT_GT(a.y, 0) << "the push lifts";
    // A push per collider would leave the triple crate three times as fast as the single one.
    EXPECT_NEAR(-b.x, a.x, 1e-5f) << "three colliders, one push";
    EXPECT_NEAR(b.y, a.y, 1e-5f);
    EXPECT_EQ(far.velocity(), Vec3{}) << "collected within one unit only";
}

TEST_F(MapPropsTest, ABuildingBlockCollisionWithNothingInReachPushesNothing) {
    Object& pusher = at("Pusher", {0, 0, 0});
    auto& push = pusher.addComponent<PlayerCollisionDetection>();
    // Within reach but without a RigidBody: it is found, yet there is nothing on it to push.
    at("Static", {0.3f, 0, 0}).addComponent<BoxCollider>();
    RigidBody& far = crate(*this, {2, 0, 0}, 1);
    Object& wall = at("Wall", {0, 0, 5});
    wall.tag = "BuildingBlock";
    t.frames(1);
    Collision hit;
    hit.object = Ref<Object>(&wall);
    push.onCollisionEntered(hit);
    EXPECT_EQ(far.velocity(), Vec3{});
}

TEST_F(MapPropsTest, TheMoverGoesForwardAndTurnsOnItsAxes) {
    Object& o = at("Mover", {});
    o.addComponent<Player>();
    t.engine().input().setAxis("Vertical", 0.5f);
    t.seconds(1);
    // The tolerance of 0.2 is one physics tick of travel, 10/50.
    EXPECT_NEAR(o.position().z, 10, 0.2f) << "half axis at 20 is 10 units a second";
    // Forward motion stops first, so the next second only turns the object.
    t.engine().input().setAxis("Vertical", 0);
    t.engine().input().setAxis("Horizontal", -1);
    t.seconds(1);
    // A full negative axis turns it 30 degrees back in one second, and -30 reads as 330.
    EXPECT_NEAR(o.eulerAngles().y, 330, 0.5f);
}

}  // namespace
}  // namespace rs
