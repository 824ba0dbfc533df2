// The alternative idle: asked for once the idle state has lasted its wait and not before, the
// wait starting over whenever the idle is left; an animator without the trigger is reported
// once and left alone.
#include "character/PlayAnimationIdleOther.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "EffectScene.h"
#include "core/time.h"

namespace rs {
namespace {

struct IdleOtherTest : ::testing::Test {
    test::EffectFixture f;
    PlayAnimationIdleOther* idle = nullptr;

    void load(bool withAlternative) {
        std::vector<test::StateDef> states = {{"Idle", 1, true}, {"Walk", 1, true}};
        if (withAlternative) states.push_back({"IdleOther", 1, false, "Idle"});
        test::EffectSceneOptions o;
        o.controller = test::effectController(states);
        o.weaponComponents = R"(, {"type": "PlayAnimationIdleOther"})";
        std::string error;
        ASSERT_TRUE(f.load(o, &error)) << error;
        idle = f.weapon->component<PlayAnimationIdleOther>();
    }
    // Game time at which the alternative idle is first asked for, from now, or -1.
    double whenAsked(double within) {
        double until = gameTime() + within;
        while (gameTime() < until) {
            f.t.frames(1);
            if (f.animator->triggerSet("IdleOther") || f.now().is("IdleOther")) return gameTime();
        }
        return -1;
    }
};

TEST_F(IdleOtherTest, AskedForAfterTheWaitInIdleAndNotBefore) {
    load(true);
    double start = gameTime();
    double asked = whenAsked(6);
    EXPECT_GE(asked - start, 4.98);
    EXPECT_LE(asked - start, 5.06);
    f.t.frames(3);
    EXPECT_TRUE(f.now().is("IdleOther"));
    EXPECT_EQ(idle->timer, 0.0f) << "out of idle the wait starts over";
    EXPECT_FALSE(f.animator->triggerSet("IdleOther"));
    ASSERT_TRUE(f.runTo("Idle", 0));
    double back = gameTime();
    asked = whenAsked(6);
    EXPECT_GE(asked - back, 4.98) << "a whole wait again after the alternative";
    EXPECT_LE(asked - back, 5.06);
}

TEST_F(IdleOtherTest, LeavingTheIdleBeforeTheWaitStartsItOver) {
    load(true);
    f.t.seconds(3);
    f.animator->play("Walk");
    f.t.seconds(1);
    EXPECT_EQ(idle->timer, 0.0f);
    f.animator->play("Idle");
    double back = gameTime();
    double asked = whenAsked(6);
    EXPECT_GE(asked - back, 4.98);
}

TEST_F(IdleOtherTest, AnAnimatorWithoutTheTriggerIsReportedOnceAndLeftAlone) {
    load(false);
    f.t.seconds(6);
    EXPECT_TRUE(f.t.logged(
        "assets/scenes/Effects.json: Weapon: PlayAnimationIdleOther: no trigger 'IdleOther' in "
        "animator controller 'Test/Effects'"));
    const auto& lines = f.t.engine().log().texts();
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("IdleOther") != std::string::npos; }),
              1);
    EXPECT_EQ(idle->timer, 0.0f);
}

}  // namespace
}  // namespace rs
