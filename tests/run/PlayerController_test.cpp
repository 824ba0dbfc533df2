// The rail mover: the timed move with its callback, strikes passed to the health bar, and the
// shot shake during which touch looking is off.
#include "run/PlayerController.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "run/RunScene.h"
#include "run/TouchLookDrag.h"
#include "run/TouchLookTurn.h"

namespace rs {
namespace {

// Checks the player's timed move, its strikes and its camera shake in a run scene without levels.
// SetUp loads the scene, takes the player from its static instance and runs one frame for the
// start hooks. Moves and shakes then finish through completions on scaled time, so each test steps
// the clock to just before and just after the expected end.
class PlayerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeRunAssets(t);
        ASSERT_TRUE(t.loadSceneText("GameFPS", test::RunScene{}.json()));
        player = PlayerController::instance.get();
        ASSERT_TRUE(player);
        t.frames(1);
    }
    // Both touch components must be on, so a shake that restored only one would fail.
    bool lookOn() { return player->lookUpdate->enabled() && player->lookPitchYaw->enabled(); }
    test::TestEngine t;
    PlayerController* player = nullptr;
};

TEST_F(PlayerControllerTest, AMoveCallsBackOnceAfterAFullSecondEvenWhenAlreadyThere) {
    for (Vec3 target : {Vec3{4, 0, 2}, player->object().position()}) {
        int calls = 0;
        player->Move(target, [&] { ++calls; });
        t.seconds(0.95);
        EXPECT_EQ(calls, 0);
        t.seconds(0.1);
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(distance(player->object().position(), target), 0, 1e-4f);
        // A further second shows that the callback is not repeated.
        t.seconds(1);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(PlayerControllerTest, AStrikePassesItsAmountToTheHealthBarUnchanged) {
    player->Hit(0.25f);
    EXPECT_FLOAT_EQ(findObject("HealthBar")->component<Image>()->fillAmount(), 0.75f);
}

TEST_F(PlayerControllerTest, TouchLookIsOffExactlyWhileAShakeRunsAndTheViewReturns) {
    Quat before = player->object().rotation();
    player->ShakeCamera();
    EXPECT_FALSE(player->lookUpdate->enabled());
    EXPECT_FALSE(player->lookPitchYaw->enabled());
    // Three frames are 0.05 s, about half of the shake.
    t.frames(3);
    EXPECT_FALSE(lookOn());
    t.seconds(0.1);
    EXPECT_TRUE(lookOn());
    EXPECT_LT(angleBetween(player->object().rotation(), before), 0.01f);
}

// Shakes last about 0.1 s and do not cancel each other. The first ends at 0.10 s and the second,
// begun at 0.05 s, at 0.15 s, so the checks fall at 0.11 and 0.17 s.
TEST_F(PlayerControllerTest, ASecondShakeIsReenabledByTheFirstsCompletionAndAgainByItsOwn) {
    player->ShakeCamera();
    t.seconds(0.05);
    player->ShakeCamera();
    t.seconds(0.06);
    EXPECT_TRUE(lookOn()) << "the first shake's completion";
    // Switched off by hand, so only the second completion can turn it on again.
    player->lookUpdate->setEnabled(false);
    t.seconds(0.06);
    EXPECT_TRUE(lookOn()) << "the second's completion switches it on once more";
}

TEST_F(PlayerControllerTest, APauseHoldsTheShakeAndTouchLookStaysOff) {
    player->ShakeCamera();
    setTimeScale(0);
    t.seconds(1);
    EXPECT_FALSE(lookOn());
    setTimeScale(1);
    t.seconds(0.15);
    EXPECT_TRUE(lookOn());
}

}  // namespace
}  // namespace rs
