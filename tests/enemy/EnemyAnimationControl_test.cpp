// Behaviour changes reaching a real animator as triggers: once per change, the old trigger
// withdrawn, the first row's trigger used, and a change undone between ticks unseen.
#include "enemy/EnemyAnimationControl.h"

#include <gtest/gtest.h>

#include "core/animator.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyBehaviorControl.h"
#include "enemy/EnemyScene.h"

namespace rs {
namespace {

using B = EnemyBehaviorList;

// With the AI gone, the tests set a behaviour and call physicsTick directly. No frames run in
// between, so the animator gets no chance to use up a trigger before it is checked.
class EnemyAnimationControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeEnemyAssets(t);
        ASSERT_TRUE(t.loadSceneText("S", test::EnemyScene{}.json()));
        Object* z = findObject("Zombie");
        destroyNow(*z->component<EnemyAI>());  // the tests write the behaviour themselves
        control = z->component<EnemyBehaviorControl>();
        anim = z->component<EnemyAnimationControl>();
        animator = z->component<Animator>();
        t.frames(3);  // a physics tick or more
    }
    test::TestEngine t;
    EnemyBehaviorControl* control = nullptr;
    EnemyAnimationControl* anim = nullptr;
    Animator* animator = nullptr;
};

TEST_F(EnemyAnimationControlTest, FirstTickSetsTheStartBehavioursTriggerAndLogsNothing) {
    EXPECT_EQ(anim->currentBehavior, B::Idle);
    // The log is searched for the complaint about a missing trigger parameter, which would mean
    // that the start behaviour's trigger name is unknown to the animator.
    for (auto& line : t.engine().log().lines())
        EXPECT_EQ(line.text.find("no trigger parameter"), std::string::npos) << line.text;
}

TEST_F(EnemyAnimationControlTest, AChangeWithdrawsTheOldTriggerAndSetsTheNewOnce) {
    control->CurrentBehavior = B::Attack1;
    anim->physicsTick();
    EXPECT_TRUE(animator->triggerSet("Attack1"));
    animator->setTrigger("Attack1");  // still pending when the AI moves on
    control->CurrentBehavior = B::Walk;
    anim->physicsTick();
    EXPECT_FALSE(animator->triggerSet("Attack1")) << "the trigger of the behaviour left";
    EXPECT_TRUE(animator->triggerSet("Walk"));
    // Clearing the trigger by hand stands in for the animator using it up. If the next tick set it
    // again although the behaviour had not changed, the check below would see it.
    animator->resetTrigger("Walk");
    anim->physicsTick();
    EXPECT_FALSE(animator->triggerSet("Walk")) << "set once per change, not every tick";
}

TEST_F(EnemyAnimationControlTest, AChangeUndoneBetweenTwoTicksIsInvisible) {
    anim->physicsTick();
    // Any leftover Idle trigger is cleared first, so finding it unset at the end proves that the
    // tick did not set it again. The tick compares the behaviour with the one it last handled, and
    // both are Idle here.
    animator->resetTrigger("Idle");
    control->CurrentBehavior = B::Run;
    control->CurrentBehavior = B::Idle;
    anim->physicsTick();
    EXPECT_FALSE(animator->triggerSet("Run"));
    EXPECT_FALSE(animator->triggerSet("Idle"));
}

TEST_F(EnemyAnimationControlTest, TheFirstRowWithTheBehaviourGivesTheTrigger) {
    // The new row goes in front of the table's own row for Run. The lookup goes by the behaviour
    // in the middle field and returns the last field of the first match, so "Walk" hides the later
    // "Run".
    control->behList.insert(control->behList.begin(), {"Walk", B::Run, "Walk"});
    EXPECT_EQ(anim->FindTriggerAnimation(B::Run), "Walk");
    EXPECT_EQ(anim->FindTriggerAnimation(B::Jump), "") << "no row: the empty name";
}

}  // namespace
}  // namespace rs
