// The enemy's behaviour holder following its animator back: the start-of-cycle window closed
// at both ends, the table's order, and a real animator's self-made returns to idle.
#include "enemy/EnemyBehaviorControl.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyScene.h"

namespace rs {
namespace {

using B = EnemyBehaviorList;

TEST(EnemyBehaviorControl, TakesOverTheAnimatorsStateOnlyInTheFirstTenthOfACycle) {
    struct Case {
        const char* name;
        const char* state;
        float t;
        B before, after;
    } cases[] = {
        {"start of the first cycle", "Walk", 0.0f, B::Idle, B::Walk},
        {"a tenth into the first cycle", "Walk", 0.1f, B::Idle, B::Walk},
        {"just past the first tenth", "Walk", 0.11f, B::Idle, B::Idle},
        {"start of the third cycle, t = c", "Walk", 2.0f, B::Idle, B::Walk},
        {"t = c + 0.1", "Walk", 2.1f, B::Idle, B::Walk},
        {"late in a cycle", "Walk", 2.5f, B::Run, B::Run},
        {"a row naming the layer path", "Run", 0.05f, B::Idle, B::Run},
        {"a state of no row", "Dance", 0.0f, B::Run, B::Run},
    };
    EnemyBehaviorControl control;
    // The Run row names its state with the layer in front, while the reading below gives plain
    // "Run"; the two must still match.
    control.behList = {
        {"Idle", B::Idle, "Idle"}, {"Walk", B::Walk, "Walk"}, {"BaseLayer.Run", B::Run, "Run"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control.CurrentBehavior = c.before;
        control.followState(test::reading(c.state, c.t));
        EXPECT_EQ(control.CurrentBehavior, c.after);
    }
}

// All rows here name the same state, so their order alone decides. The scan takes the first row
// whose behaviour differs from the current one, but ends with no change if it meets the current
// behaviour first. In the last case Attack1 comes first and replaces Attack2, although a row for
// Attack2 follows.
TEST(EnemyBehaviorControl, ScansTheTableInOrderAndStopsAtTheCurrentBehaviour) {
    struct Case {
        const char* name;
        std::vector<Behaviors> rows;
        B before, after;
    } cases[] = {
        {"first differing row wins",
         {{"Attack", B::Attack1, "a"}, {"Attack", B::Attack2, "b"}},
         B::Idle,
         B::Attack1},
        {"a row with the current behaviour earlier ends the scan",
         {{"Attack", B::Attack2, "b"}, {"Attack", B::Attack1, "a"}},
         B::Attack2,
         B::Attack2},
        {"the current behaviour's row later: the first differing one is taken",
         {{"Attack", B::Attack1, "a"}, {"Attack", B::Attack2, "b"}},
         B::Attack2,
         B::Attack1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyBehaviorControl control;
        control.behList = c.rows;
        control.CurrentBehavior = c.before;
        // 1.05 is 0.05 into the second cycle, inside the window, so the timing cannot be what
        // stops a change.
        control.followState(test::reading("Attack", 1.05f));
        EXPECT_EQ(control.CurrentBehavior, c.after);
    }
}

TEST(EnemyBehaviorControl, FollowsAnAttackThatReturnsToIdleByItself) {
    test::TestEngine t;
    test::writeEnemyAssets(t);
    test::EnemyScene s;
    ASSERT_TRUE(t.loadSceneText("S", s.json()));
    destroyNow(*findObject("Zombie")->component<EnemyAI>());  // nothing else writes the behaviour
    t.frames(2);
    auto* control = findObject("Zombie")->component<EnemyBehaviorControl>();
    EXPECT_EQ(control->CurrentBehavior, B::Idle) << "the start hook's behaviour";
    // The animator is put into the attack directly, without a trigger or a behaviour change, so
    // the holder can learn of it only by reading the animator.
    control->animator->play("Attack1");
    // A single frame keeps the reading inside the window: a tenth of the half-second attack is
    // just 0.05 seconds.
    t.frames(1);
    control->GetCurrentState();
    EXPECT_EQ(control->CurrentBehavior, B::Attack1) << "a state of another behaviour at its start";
    t.seconds(0.6);  // the attack's half second is over: back in idle by the exit time
    EXPECT_EQ(control->animator->currentState().name, "Idle");
    EXPECT_EQ(control->CurrentBehavior, B::Idle);
}

}  // namespace
}  // namespace rs
