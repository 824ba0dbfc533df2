// The behaviour-to-animation controller on a real animator: which row plays and which is
// wanted, the hold of a protected animation, the empty-gun "Idle", the stops at an empty and a
// full gun, and trigger tables that name what the animator lacks.
#include "character/PlayerBehaviorControl.h"

#include <gtest/gtest.h>

#include "PlayerScene.h"

namespace rs {
namespace {

using B = PlayerBehavior;

// Exercises the controller that turns a wanted behaviour into an animator trigger, using one gun
// of the player scene. The test writes NextBehavior on the listener, the controller compares it
// with the row of the playing state, sets a trigger and records CurrentBehavior, and the animator
// shows the new state a frame later. The listener and the guns component are disabled first, since
// both could otherwise interfere with those fields. Ammunition counts are written directly to
// reach the empty and full gun.
struct ControlTest : ::testing::Test {
    test::PlayerFixture f;
    PlayerBehaviorControl* control = nullptr;
    WeaponAmmo* ammo = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        ASSERT_TRUE(f.load());
        f.listener->setEnabled(false);  // the test says what is wanted
        f.guns->setEnabled(false);
        control = f.gun("gunA").component<PlayerBehaviorControl>();
        ammo = control->Ammo.get();
        animator = control->CurAnimator.get();
        ASSERT_TRUE(ammo && animator);
        f.t.frames(1);
    }
    void want(B behavior) { f.listener->NextBehavior = behavior; }
    StateReading now() const { return animator->currentState(0); }
    // Frames until the listener's current behaviour becomes `b`; the cycle fraction the
    // controller saw in that frame, or -1.
    float fractionWhenCurrentBecomes(B b, int maxFrames = 300) {
        // The state is read before the frame is stepped because the controller decides on that
        // reading. Only the fraction within the cycle is returned, so the helper also serves later
        // loops; the -1 of a timeout fails the callers' lower bound of 0.8.
        for (int i = 0; i < maxFrames; ++i) {
            StateReading seen = now();
            f.t.frames(1);
            if (f.listener->CurrentBehavior == b) return cycleFraction(seen.normalizedTime);
        }
        return -1;
    }
};

TEST_F(ControlTest, StartLinksTheMagazineToTheListener) {
    EXPECT_EQ(f.listener->ammo(), ammo);
}

TEST_F(ControlTest, TheWantedRowStartsInTheFirstFrameItDiffersFromThePlayingOne) {
    want(B::Walk);
    f.t.frames(1);
    EXPECT_EQ(f.listener->CurrentBehavior, B::Walk);
    // The behaviour is recorded in the frame that sets the trigger; the state change needs this
    // second frame.
    f.t.frames(1);
    EXPECT_TRUE(now().is("BaseLayer.Walk"));
}

TEST_F(ControlTest, NothingHappensForARowlessOrAlreadyPlayingBehaviourOrWhileHiding) {
    struct Case {
        const char* name;
        B wanted, current;
    } cases[] = {{"no row", B::IdleOther, B::Walk},
                 {"already playing", B::Idle, B::Walk},
                 {"hiding", B::Shot, B::Hide}};
    for (const Case& c : cases) {
        f.listener->CurrentBehavior = c.current;
        want(c.wanted);
        f.t.frames(2);
        EXPECT_EQ(f.listener->CurrentBehavior, c.current) << c.name;
        EXPECT_TRUE(now().is("Idle")) << c.name;
    }
}

TEST_F(ControlTest, LastRowOfAStateCountsAsPlayingFirstRowOfABehaviourIsStarted) {
    // A row reads trigger, animation, behaviour. Idle now has two rows and the later one decides
    // what counts as playing. Walk is now wanted by two rows and the earlier one supplies the
    // trigger, "Walk" and not "Run".
    control->Triggers.push_back({"Walk", "Idle", B::IdleOther});
    control->Triggers.push_back({"Run", "Run", B::Walk});
    EXPECT_EQ(control->GetCurrentBehavior().Behavior, B::IdleOther);
    want(B::Walk);
    EXPECT_EQ(control->GetNextBehavior().TriggerName, "Walk");
    want(B::Sit);
    EXPECT_EQ(control->GetNextBehavior().TriggerName, "None") << "the empty row";
}

TEST_F(ControlTest, AProtectedAnimationHoldsTheChangeUntilEightyPercentOfEachCycle) {
    control->BlockedAnimation = {"BaseLayer.Walk"};
    want(B::Walk);
    f.t.frames(2);
    ASSERT_TRUE(now().is("Walk"));
    f.t.frames(28);  // about half way through the first cycle
    want(B::Run);
    float at = fractionWhenCurrentBecomes(B::Run);
    // The window is 0.02 of a cycle wide, room for about one frame, so a release even a couple of
    // frames late fails.
    EXPECT_GT(at, 0.8f) << "held at 0.5";
    EXPECT_LE(at, 0.82f) << "released in the first frame past 0.8";
    EXPECT_TRUE(control->blockingName() == "BaseLayer.Walk");

    // Looping: a change asked for early in the second cycle waits for its 80 % again.
    f.t.frames(2);
    want(B::Walk);
    f.t.frames(2);
    ASSERT_TRUE(now().is("Walk"));
    f.t.frames(63);  // into the second cycle
    // Cycles count from zero, so 1 is the second pass through the loop. This guards the check
    // below against passing on the first cycle's release.
    ASSERT_EQ(cycleIndex(now().normalizedTime), 1);
    want(B::Idle);
    at = fractionWhenCurrentBecomes(B::Idle);
    EXPECT_GT(at, 0.8f);
    EXPECT_LE(at, 0.82f);
}

// A protected state that plays once, with no way out of its own ("Get" of the test weapon):
// finished, its time goes on past 1 as though another cycle ran, so the hold lets go once that
// cycle is 80 % through, and for good once it has run.
TEST_F(ControlTest, AFinishedProtectedAnimationThatPlaysOnceLetsTheChangeThrough) {
    struct Case {
        const char* name;
        int framesPastEnd;   // before the change is asked for
        float fromFraction;  // the cycle fraction seen when it happens: past this
        float toFraction;    // and at most this
    } cases[] = {{"asked as it ends", 0, 0.8f, 0.82f}, {"asked long after", 120, 0.9f, 1.0f}};
    control->BlockedAnimation = {"BaseLayer.Get"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        want(B::Get);
        f.t.frames(2);
        ASSERT_TRUE(now().is("Get"));
        ASSERT_FALSE(now().loop);
        f.t.frames(60 + c.framesPastEnd);  // its one second, and on
        EXPECT_EQ(cycleIndex(now().normalizedTime), 1) << "finished, and no second pass";
        want(B::Walk);
        float at = fractionWhenCurrentBecomes(B::Walk, 120);
        EXPECT_GT(at, c.fromFraction);
        EXPECT_LE(at, c.toFraction);
    }
}

TEST_F(ControlTest, ABulletSpendingBehaviourOfAnEmptyGunPullsIdleInstead) {
    ammo->bulletCount = 0;
    want(B::Shot);
    f.t.frames(1);
    // The shot is still recorded as the current behaviour although only the idle trigger was
    // pulled.
    EXPECT_EQ(f.listener->CurrentBehavior, B::Shot);
    EXPECT_TRUE(animator->triggerSet("Idle"));
    EXPECT_FALSE(animator->triggerSet("Shot"));
}

TEST_F(ControlTest, TheLastBulletStopsTheShotInThatFrame) {
    want(B::Shot);
    f.t.frames(2);
    ASSERT_TRUE(now().is("Shot"));
    ammo->bulletCount = 0;
    // Planted as a leftover request: the stop has to clear pending shot triggers, or the animator
    // would fire again from the empty gun.
    animator->setTrigger("AimingShot");
    want(B::None);
    f.t.frames(1);
    EXPECT_EQ(f.listener->CurrentBehavior, B::Idle);
    EXPECT_FALSE(animator->triggerSet("AimingShot"));
}

TEST_F(ControlTest, AFullGunStopsAChargingLimitReloadEveryFrame) {
    // The index depends on the order of the trigger rows in the fixture's scene.
    control->Triggers[7].chargingLimit = true;  // the Recharge row
    // The reload has to start below the limit before the full gun can stop it.
    ammo->bulletCount = 2;
    want(B::Recharge);
    f.t.frames(2);
    ASSERT_TRUE(now().is("Recharge"));
    ammo->bulletCount = ammo->maximalBulletGun;
    for (int i = 0; i < 3; ++i) {
        // The stop has already set this to Idle, so each pass puts the reload back; otherwise the
        // later passes would only see the first result.
        f.listener->CurrentBehavior = B::Recharge;
        animator->setTrigger("Recharge");
        f.t.frames(1);
        EXPECT_EQ(f.listener->CurrentBehavior, B::Idle);
    }
    ammo->bulletCount = ammo->maximalBulletGun + 1;  // a large step passed the limit
    f.listener->CurrentBehavior = B::Recharge;
    f.t.frames(1);
    // One bullet above the maximum is not equal to it, so the reload keeps its behaviour.
    EXPECT_EQ(f.listener->CurrentBehavior, B::Recharge) << "the stop tests equality only";
}

TEST(PlayerBehaviorControlData, RowsNamingWhatTheAnimatorLacksAreOneLineEachNotACrash) {
    // Builds its own fixture because the faulty rows must be in the scene text when it loads.
    test::PlayerFixture f;
    std::string rows = R"([{"TriggerName": "Shot", "AnimationName": "Shooting", "Behavior": "Shot"},
      {"TriggerName": "Fly", "AnimationName": "Walk", "Behavior": "Walk"}])";
    ASSERT_TRUE(
        f.load(test::withWeapons(test::weaponEntry("gunX", "1", true),
                                 "," + test::weaponObject("gunX", "Test/Weapon", "", rows))));
    f.t.frames(5);
    int faults = 0;
    for (const std::string& line : f.t.engine().log().texts())
        if (line.find("gunX: PlayerBehaviorControl/Triggers/") != std::string::npos) ++faults;
    // One fault per row: the first names a missing state, the second a missing trigger.
    EXPECT_EQ(faults, 2);
    EXPECT_TRUE(
        f.t.logged("assets/scenes/Roam.json: Player/Camera/gunX: "
                   "PlayerBehaviorControl/Triggers/0/AnimationName: no state 'Shooting' "
                   "in animator controller 'Test/Weapon'"));
    // The total is remembered after the load faults are written, so any further line, whatever its
    // text, fails the comparison below.
    std::size_t lines = f.t.engine().log().lines().size();
    f.listener->setEnabled(false);
    f.listener->NextBehavior = B::Walk;  // the row whose trigger is missing
    f.t.frames(5);
    // The behaviour is recorded even though no trigger could be pulled.
    EXPECT_EQ(f.listener->CurrentBehavior, B::Walk);
    EXPECT_EQ(f.t.engine().log().lines().size(), lines)
        << "a missing trigger is skipped, not warned about every frame";
}

}  // namespace
}  // namespace rs
