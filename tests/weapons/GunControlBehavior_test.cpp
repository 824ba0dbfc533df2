// The gun action timing: the first action once per cycle of a looping state, the non-looping
// counter cleared past 0.9, the second action at most once between first actions, and the
// catch-up after a hitch that skipped a whole cycle.
#include "weapons/GunControlBehavior.h"

#include <gtest/gtest.h>

#include "character/WeaponAmmo.h"
#include "core/particles.h"
#include "core/scene.h"
#include "enemy/EnemyScene.h"
#include "support/TestEngine.h"
#include "weapons/GunControlSystem.h"

namespace rs {
namespace {

// Counts the second actions it is asked for.
class ActionCounter : public ParticleSystemControlBase {
public:
    int actions = 0;
    void ParticleSystemAction() override { ++actions; }
};

class GunControlBehaviorTest : public ::testing::Test {
protected:
    // The animator rests in "Rest", which animList does not name, so the frame run here fires
    // nothing. Most tests then call timingStep with made-up readings and run no further frames,
    // which leaves the totals to those readings alone.
    void SetUp() override {
        t.writeAsset("animators/Test/Gun.json", R"({"parameters": [], "layers": [
          {"name": "BaseLayer", "entry": "Rest", "states": [{"name": "Rest", "length": 1}]}]})");
        t.writeAsset("resources/Shot.json", R"({"name": "Shot"})");
        // GunControlSystem is disabled so that a volley asked for stays visible in its Shot flag
        // instead of being served and cleared.
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
          {"id": "aim", "name": "Aim"},
          {"id": "flash", "name": "Flash", "components": [{"type": "Light"}]},
          {"id": "gun", "name": "Gun", "components": [
            {"type": "Animator", "controller": "Test/Gun"},
            {"type": "WeaponAmmo", "bulletCount": 100},
            {"type": "ParticleSystem", "playOnEnable": false},
            {"type": "ParticleSystemGrenade", "newPositionEndGun": "aim", "Grenade": "Shot",
             "EnableParticleSystem": true, "PartSystem": "gun"},
            {"type": "GunControlSystem", "enabled": false, "transfObj": "aim", "ligth": "flash",
             "ParticleHited": "Shot"},
            {"type": "GunControlBehavior", "partSysContr": "gun", "gunContrlSys": "gun",
             "animList": [
               {"animationName": "Shot", "percentStart": 0.25, "percentStartSecond": 0.5},
               {"animationName": "Aim", "percentStart": 0.25, "percentStartSecond": 0.5}]}]}]})"));
        t.frames(1);
        Object& o = *findObject("Gun");
        gun = o.component<GunControlBehavior>();
        ammo = o.component<WeaponAmmo>();
        hitscan = o.component<GunControlSystem>();
        // Takes the place of the scene's ParticleSystemGrenade, so second actions are counted and
        // no grenade is launched. The two base class fields below are set by hand because this
        // component does not come from the scene text.
        counter = &o.addComponent<ActionCounter>();
        counter->EnableParticleSystem = true;
        counter->PartSystem = Ref<ParticleSystem>(o.component<ParticleSystem>());
        gun->partSysContr = Ref<ParticleSystemControlBase>(counter);
    }
    // Bullets taken so far: one per first action.
    int firstActions() const { return 100 - ammo->bulletCount; }

    struct Tick {
        const char* state;
        float t;
        bool loop;
        int first, second;  // totals after the tick
    };
    // Feeds the ticks to the same gun in order. Its counter and second-action flag carry over from
    // one tick to the next, so moving or dropping a row changes the totals expected after it.
    void play(std::initializer_list<Tick> ticks) {
        for (const Tick& k : ticks) {
            SCOPED_TRACE(std::string(k.state) + " at " + std::to_string(k.t));
            gun->timingStep(test::reading(k.state, k.t, k.loop));
            EXPECT_EQ(firstActions(), k.first) << "first actions";
            EXPECT_EQ(counter->actions, k.second) << "second actions";
        }
    }

    test::TestEngine t;
    GunControlBehavior* gun = nullptr;
    WeaponAmmo* ammo = nullptr;
    GunControlSystem* hitscan = nullptr;
    ActionCounter* counter = nullptr;
};

// The time counts plays of the state: 1.3 is cycle 1 at 0.3 of its length. The first action is due
// at cycle + 0.25 and the second at cycle + 0.5, so 1.4 lies between the two and adds nothing,
// while 1.6 adds the second.
TEST_F(GunControlBehaviorTest, ALoopingStateFiresOncePerCycleWhenItsFractionIsReached) {
    play({{"Shot", 0.1f, true, 0, 0},
          {"Shot", 0.3f, true, 1, 0},
          {"Shot", 0.8f, true, 1, 1},
          {"Shot", 1.2f, true, 1, 1},  // cycle 1 reaches 1.25 only later
          {"Shot", 1.3f, true, 2, 1},
          {"Shot", 1.4f, true, 2, 1},
          {"Shot", 1.6f, true, 2, 2}});
    // The counter names the next cycle that may fire: cycles 0 and 1 have fired, so it stands at
    // 2.
    EXPECT_EQ(gun->currentIteration(), 2);
    EXPECT_TRUE(hitscan->Shot) << "each first action asks for a volley";
    EXPECT_TRUE(findObject("Gun")->component<ParticleSystem>()->isPlaying()) << "muzzle effect";
}

// Missed actions are not made up. No tick falls past the halfway point of cycles 0 and 1, so their
// second actions are lost, and cycle 3 loses its first. At 4.1 the gun is already in cycle 4 but
// short of 4.25, so it waits, and 4.3 fires once, not twice.
TEST_F(GunControlBehaviorTest, AHitchThatSkipsACycleFiresTheCurrentCycleOnceAndGoesOn) {
    play({{"Shot", 0.3f, true, 1, 0},
          {"Shot", 1.3f, true, 2, 0},
          {"Shot", 2.3f, true, 3, 0},
          {"Shot", 2.95f, true, 3, 1},
          {"Shot", 4.1f, true, 3, 1},  // cycles 3 and part of 4 passed in one frame
          {"Shot", 4.3f, true, 4, 1},
          {"Shot", 4.4f, true, 4, 1},
          {"Shot", 4.6f, true, 4, 2},
          {"Shot", 5.3f, true, 5, 2}});
    // The counter follows the cycle being played, not the number of shots: five first actions, the
    // last in cycle 5, leave it at 6.
    EXPECT_EQ(gun->currentIteration(), 6);
}

// Clearing the counter past 0.9 lets the same play fire again. At 0.94 only the first action
// comes, because the second one from 0.6 still counts as done until a first action rearms it; that
// is why the second total rises from 0.96 on.
TEST_F(GunControlBehaviorTest, ANonLoopingStateFiresAtItsFractionAndRepeatsPastNineTenths) {
    play({{"Shot", 0.1f, false, 0, 0},
          {"Shot", 0.3f, false, 1, 0},
          {"Shot", 0.6f, false, 1, 1},
          {"Shot", 0.8f, false, 1, 1},
          {"Shot", 0.92f, false, 1, 1},  // nothing fires; the counter is cleared
          {"Shot", 0.94f, false, 2, 1},  // the first repeat
          {"Shot", 0.96f, false, 3, 2},  // from now on: second, then first, on every tick
          {"Shot", 0.98f, false, 4, 3},
          {"Shot", 1.0f, false, 4, 3}});  // the end of the play is cycle 1: nothing
}

TEST_F(GunControlBehaviorTest, ASecondFractionBeforeTheFirstFiresRightAfterItInALoopingState) {
    // 0.1 lies before the first action's 0.25, yet the second action waits for the first of its
    // cycle. Both come in the tick at 0.3, nothing repeats at 0.5, and 1.3 brings the next pair.
    gun->animList[0].percentStartSecond = 0.1f;
    play({{"Shot", 0.3f, true, 1, 1}, {"Shot", 0.5f, true, 1, 1}, {"Shot", 1.3f, true, 2, 2}});
}

TEST_F(GunControlBehaviorTest, LeavingTheWatchedStatesOrSwitchingBetweenThemStartsOver) {
    gun->timingStep(test::reading("Shot", 0.3f, false));
    gun->timingStep(test::reading("Shot", 0.7f, false));
    ASSERT_EQ(firstActions(), 1);
    ASSERT_TRUE(gun->secondActionDone());
    // "Idle" is not in the list, so this one reading clears both the counter and the second-action
    // flag.
    gun->timingStep(test::reading("Idle", 0.2f));
    EXPECT_EQ(gun->currentIteration(), 0);
    EXPECT_FALSE(gun->secondActionDone());
    // The same 0.3 as before fires only because the counter is back at 0; at 1 the gun would still
    // be waiting for a later cycle.
    gun->timingStep(test::reading("Shot", 0.3f, false));
    EXPECT_EQ(firstActions(), 2) << "a new play after an unwatched state fires again";

    // The "Shot" play has left the counter at 1. Unless the switch to "Aim" resets it, cycle 0 of
    // the new state would pass without a shot.
    gun->timingStep(test::reading("Aim", 0.3f));
    EXPECT_EQ(firstActions(), 3) << "another watched state fires in its cycle 0";
    EXPECT_EQ(gun->currentIteration(), 1);

    gun->animList.clear();
    // 1.3 is past 1.25 and would fire in cycle 1 if "Aim" were still listed, so the unchanged
    // total comes from the empty list. The counter is cleared as for an unwatched state.
    gun->timingStep(test::reading("Aim", 1.3f));
    EXPECT_EQ(firstActions(), 3) << "an empty list fires nothing";
    EXPECT_EQ(gun->currentIteration(), 0);
}

TEST_F(GunControlBehaviorTest, WithoutTheHitscanTheFirstActionStillFlashesAndTakesABullet) {
    // The switch holds back only the request for a volley; the bullet and the muzzle effect do not
    // depend on it.
    gun->GunConrlSysEnable = false;
    gun->timingStep(test::reading("Shot", 0.3f));
    EXPECT_EQ(firstActions(), 1);
    EXPECT_FALSE(hitscan->Shot);
    EXPECT_TRUE(findObject("Gun")->component<ParticleSystem>()->isPlaying());
}

TEST_F(GunControlBehaviorTest, TheAnimatorsOwnStateDrivesItEveryFrame) {
    t.writeAsset("animators/Test/Loop.json", R"({"parameters": [], "layers": [
      {"name": "BaseLayer", "entry": "Shot", "states": [
        {"name": "Shot", "length": 0.5, "loop": true}]}]})");
    // This gun has no GunControlSystem, so GunConrlSysEnable is off. The list entry names the
    // state together with its layer, where the other tests use the bare state name, and both forms
    // match.
    ASSERT_TRUE(t.loadSceneText("S2", R"({"objects": [
      {"id": "gun", "name": "Gun", "components": [
        {"type": "Animator", "controller": "Test/Loop"},
        {"type": "WeaponAmmo", "bulletCount": 100},
        {"type": "ParticleSystemGrenade", "newPositionEndGun": "gun", "Grenade": "Shot"},
        {"type": "GunControlBehavior", "partSysContr": "gun", "GunConrlSysEnable": false,
         "animList": [{"animationName": "BaseLayer.Shot", "percentStart": 0.5,
                       "percentStartSecond": 0.9}]}]}]})"));
    // A cycle lasts 0.5 s and fires halfway, at 0.25, 0.75, 1.25 and 1.75 s. The fifth shot would
    // come at 2.25 s, so 2.1 s leaves 96 of 100 bullets with room for a few frames either way.
    t.seconds(2.1);  // four cycles and a fifth under way
    EXPECT_EQ(findObject("Gun")->component<WeaponAmmo>()->bulletCount, 96);
}

}  // namespace
}  // namespace rs
