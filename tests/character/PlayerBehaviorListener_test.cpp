// The behaviour listener: movement states from the squared speed, the action rules with and
// without a magazine, the next-behaviour rule, the Hide/Get fallback and the freeze at death.
#include "character/PlayerBehaviorListener.h"

#include <gtest/gtest.h>

#include "character/Health.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/WeaponAmmo.h"
#include "core/input.h"
#include "core/scene.h"
#include "engine/input/VirtualInput.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

using B = PlayerBehavior;

// The listener alone on a player whose controller only reports a speed set by the test; its
// ticks are run by hand.
struct ListenerTest : ::testing::Test {
    // The engine owns the loaded scene; the raw pointers below refer into it and are looked up
    // anew for each test.
    test::TestEngine t;
    PlayerBehaviorListener* listener = nullptr;
    PhysicsFirstPersonController* controller = nullptr;
    WeaponAmmo* ammo = nullptr;
    Health* health = nullptr;

    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText("Roam", R"({"objects": [
          {"name": "Player", "components": [{"type": "PhysicsFirstPersonController"},
            {"type": "PlayerBehaviorListener"}, {"type": "Health"}]},
          {"name": "Gun", "components": [{"type": "WeaponAmmo"}]}]})"));
        Object* p = findObject("Player");
        listener = p->component<PlayerBehaviorListener>();
        controller = p->component<PhysicsFirstPersonController>();
        health = p->component<Health>();
        ammo = findObject("Gun")->component<WeaponAmmo>();
        // One frame runs with everything enabled. After that the listener moves only when a test
        // calls it, and the disabled controller no longer overwrites the speedCur a test has
        // written.
        t.frames(1);
        listener->setEnabled(false);
        controller->setEnabled(false);
        // The gun in this scene carries only the magazine, with no behaviour controller to link it
        // to the listener, so the link is made here.
        listener->SetAmmo(ammo);
    }
    // The list is the complete set of held buttons: any of the five not named is released, so
    // hold({}) lets go of everything.
    void hold(std::initializer_list<const char*> held) {
        // One change per button between frames: a release and a press fed together would
        // show as two frames.
        for (const char* b : {"Fire1", "Recharge", "SitDown", "Run", "Aiming"}) {
            bool down = false;
            // Compares the text; two const char pointers compared directly would test addresses.
            for (const char* h : held) down |= std::string_view(h) == b;
            if (input::button(b) != down) t.engine().input().setButton(b, down);
        }
        t.frames(2);
    }
};

TEST_F(ListenerTest, MovementStateComesFromTheSquaredSpeedRunWinningOverAiming) {
    // The speed column is the squared speed, so 4 stands for 2 units a second. Running needs both
    // the button and enough speed: at 1 the held button still gives Walk. Run beats aiming only
    // when it is fast enough, and at rest aiming remains.
    struct Case {
        const char* name;
        float s;
        std::initializer_list<const char*> held;
        B state;
    } cases[] = {
        {"at rest", 0, {}, B::Idle},
        {"moving", 0.5f, {}, B::Walk},
        {"run held, fast", 4, {"Run"}, B::Run},
        {"run held, slow", 1, {"Run"}, B::Walk},
        {"aiming at rest", 0, {"Aiming"}, B::Aiming},
        {"aiming and run at rest", 0, {"Aiming", "Run"}, B::Aiming},
        {"aiming moving", 0.5f, {"Aiming"}, B::AimingWalk},
        {"aiming and run, fast", 4, {"Aiming", "Run"}, B::Run},
    };
    for (const Case& c : cases) {
        hold(c.held);
        controller->speedCur = c.s;
        listener->MovementStateListener();
        EXPECT_EQ(listener->MovementState, c.state) << c.name;
    }
}

TEST_F(ListenerTest, ActionRulesDecideShotAimedShotReloadOrNothing) {
    // The bullets and spare columns set the magazine, whose limit is 8: a reload is wanted at 5
    // and refused at 8. The previous column is written into PlayerAction beforehand; where it is
    // Shot and None is expected, the row shows that an old action is cleared and not just left
    // over.
    struct Case {
        const char* name;
        std::initializer_list<const char*> held;
        bool unlimited;
        int bullets, spare;
        B previous, action;
    } cases[] = {
        {"fire with bullets", {"Fire1"}, false, 5, 0, B::None, B::Shot},
        {"fire aimed with bullets", {"Fire1", "Aiming"}, false, 5, 0, B::None, B::AimingShot},
        {"fire empty with a spare", {"Fire1"}, false, 0, 1, B::None, B::Recharge},
        {"fire aimed empty with a spare", {"Fire1", "Aiming"}, false, 0, 1, B::None, B::Recharge},
        {"fire empty without a spare", {"Fire1"}, false, 0, 0, B::Shot, B::None},
        {"fire unlimited and empty", {"Fire1"}, true, 0, 0, B::None, B::Shot},
        {"fire unlimited aimed and empty", {"Fire1", "Aiming"}, true, 0, 3, B::None, B::AimingShot},
        {"reload below the limit", {"Recharge"}, false, 5, 1, B::None, B::Recharge},
        {"reload with a full gun", {"Recharge"}, false, 8, 1, B::None, B::None},
        {"reload without a spare", {"Recharge"}, false, 2, 0, B::None, B::None},
        {"reload with fire: fire decides", {"Recharge", "Fire1"}, false, 8, 1, B::None, B::Shot},
        {"reload ignores unlimited", {"Recharge"}, true, 2, 1, B::None, B::Recharge},
        {"nothing held", {}, false, 0, 3, B::Shot, B::None},
    };
    for (const Case& c : cases) {
        hold(c.held);
        ammo->Unlimited = c.unlimited;
        ammo->bulletCount = c.bullets;
        ammo->Magazine = c.spare;
        listener->PlayerAction = c.previous;
        // Movement is evaluated first so that the aimed rows already have their aiming state when
        // the action is chosen, the same data a full tick would work with.
        listener->MovementStateListener();
        listener->ActionListener();
        EXPECT_EQ(listener->PlayerAction, c.action) << c.name;
    }
}

TEST_F(ListenerTest, WithoutAMagazineFireAndReloadWantNothing) {
    // An empty link must not be dereferenced, and it must not count as unlimited ammunition
    // either: fire, aimed fire and reload all come out as None.
    listener->SetAmmo(nullptr);
    for (auto held :
         {std::initializer_list<const char*>{"Fire1"}, {"Recharge"}, {"Fire1", "Aiming"}}) {
        hold(held);
        listener->ActionListener();
        EXPECT_EQ(listener->PlayerAction, B::None);
    }
    destroyNow(ammo->object());
    listener->SetAmmo(ammo);  // a link to a destroyed magazine reads as empty
    hold({"Fire1"});
    listener->ActionListener();
    EXPECT_EQ(listener->PlayerAction, B::None);
}

TEST_F(ListenerTest, SitDownHeldIsTheCrouchingPosture) {
    // The posture follows the button as it is held and is not a toggle: the first evaluation after
    // the release stands the player up again.
    hold({"SitDown"});
    listener->ActionListener();
    EXPECT_EQ(listener->PlayerPosition, B::Sit);
    hold({});
    listener->ActionListener();
    EXPECT_EQ(listener->PlayerPosition, B::Stand);
}

TEST_F(ListenerTest, RunningOverridesAnyActionInTheNextBehaviour) {
    hold({"Fire1", "Run"});
    controller->speedCur = 4;
    // A full tick evaluates movement and action and then picks the next behaviour. The shot is
    // still recorded as the action; running only wins in the final choice.
    listener->physicsTick();
    EXPECT_EQ(listener->PlayerAction, B::Shot);
    EXPECT_EQ(listener->NextBehavior, B::Run);
    hold({"Fire1"});
    listener->physicsTick();
    // The speed is still 4, but without the Run button the movement is plain walking, and an
    // action takes precedence over that.
    EXPECT_EQ(listener->NextBehavior, B::Shot);
    hold({});
    listener->physicsTick();
    // With no action left, the movement state becomes the next behaviour.
    EXPECT_EQ(listener->NextBehavior, B::Walk);
}

TEST_F(ListenerTest, HideOrGetLeavesTheNextBehaviourAloneUntilTheWaitIsOver) {
    for (B forced : {B::Hide, B::Get}) {
        listener->CurrentBehavior = forced;
        // Reset on each pass, because the previous one ends with Shot here. Idle also differs from
        // what the held fire button would produce, so a rule applied too early is noticed.
        listener->NextBehavior = B::Idle;
        hold({"Fire1"});
        int ticks = 0;
        // The cap of 100 ticks, twice the expected wait, turns a fallback that never comes into a
        // failed count and not an endless loop.
        while (listener->CurrentBehavior == forced && ticks < 100) {
            listener->physicsTick();
            ++ticks;
            if (listener->CurrentBehavior == forced) {
                EXPECT_EQ(listener->NextBehavior, B::Idle);
            }
        }
        // 50 ticks of 0.02 s make the second; the tolerance of one covers rounding in the summed
        // time. The Get pass expects the same count, so the timer must have started again from
        // zero after the Hide pass.
        EXPECT_NEAR(ticks, 50, 1) << "1 s of 0.02 s ticks";
        EXPECT_EQ(listener->NextBehavior, B::Idle) << "the fallback tick changes nothing more";
        listener->physicsTick();
        EXPECT_EQ(listener->NextBehavior, B::Shot) << "the rule applies again";
    }
}

TEST_F(ListenerTest, AWantedHideStaysWithWeaponSwitching) {
    listener->NextBehavior = B::Hide;
    // Fire would normally make Shot the next behaviour, so the pending Hide has something to
    // resist.
    hold({"Fire1"});
    listener->physicsTick();
    EXPECT_EQ(listener->NextBehavior, B::Hide);
    // The direct call must respect the pending Hide as well, not only the tick.
    listener->SetCurrentBehavior();
    EXPECT_EQ(listener->NextBehavior, B::Hide);
}

TEST_F(ListenerTest, ADeadPlayerKeepsEveryBehaviourField) {
    hold({"Fire1"});
    // One tick while alive fills the fields with known values: Shot as the action and the next
    // behaviour, Idle and Stand for the rest.
    listener->physicsTick();
    ASSERT_EQ(listener->NextBehavior, B::Shot);
    health->health = 0;
    // Chosen so that a live tick would change every field checked: fire is released, SitDown would
    // give Sit, and aiming at a speed above zero would give AimingWalk.
    hold({"SitDown", "Aiming"});
    controller->speedCur = 3;
    listener->physicsTick();
    EXPECT_EQ(listener->PlayerAction, B::Shot);
    EXPECT_EQ(listener->MovementState, B::Idle);
    EXPECT_EQ(listener->PlayerPosition, B::Stand);
    EXPECT_EQ(listener->NextBehavior, B::Shot);
}

TEST_F(ListenerTest, ResetGetHideStateEndsAHideAtOnce) {
    listener->CurrentBehavior = B::Hide;
    // A tick is needed first so that the timer has left zero; otherwise the reset checked below
    // would have nothing to clear.
    listener->physicsTick();
    EXPECT_GT(listener->timer(), 0.0f);
    // Called by its name through the object, so the registered name is covered along with the
    // effect. The timer must return to zero with the behaviour, or the next Hide would inherit a
    // wait already partly used up.
    EXPECT_EQ(findObject("Player")->callOperation("ResetGetHideState"), 1);
    EXPECT_EQ(listener->CurrentBehavior, B::Idle);
    EXPECT_EQ(listener->timer(), 0.0f);
}

}  // namespace
}  // namespace rs
