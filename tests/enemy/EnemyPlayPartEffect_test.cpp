// An enemy's particle effects following fractions of its animator states on real particle
// systems: looping and single-play states, one shared cycle index, silence for good at death.
#include "enemy/EnemyPlayPartEffect.h"

#include <gtest/gtest.h>

#include "core/particles.h"
#include "core/scene.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyScene.h"

namespace rs {
namespace {

// Feeds handmade state readings to the component's playFor and reads the result off the emission
// of two real particle systems. A new fixture, engine and scene are made for each test, so the
// shared cycle index and the edits to animList do not leak between tests. The first three tests
// run no frames, so only the normalised time they pass in matters: its whole part is the cycle,
// its fraction the place in it. The last test lets the engine tick the component on its own
// animator.
class EnemyPlayPartEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the scene is loaded, because the enemy's Animator names this controller
        // file.
        test::writeEnemyAssets(t);
        test::EnemyScene s;
        // Systems that emit nothing: playing and stopped read as emission on and off.
        s.objects = R"({"id": "fx1", "name": "Fx1", "components": [{"type": "ParticleSystem",
            "emissionRate": 0, "playOnEnable": false}]},
          {"id": "fx2", "name": "Fx2", "components": [{"type": "ParticleSystem",
            "emissionRate": 0, "playOnEnable": false}]},)";
        s.enemyExtra = R"(, {"type": "EnemyPlayPartEffect", "animator": "enemy",
          "EnmHealth": "enemy", "animList": [
            {"animationName": "Walk", "percentStart": 0.2, "percentStop": 0.6, "partSys": "fx1"}]})";
        ASSERT_TRUE(t.loadSceneText("S", s.json()));
        fx = findObject("Zombie")->component<EnemyPlayPartEffect>();
        p1 = findObject("Fx1")->component<ParticleSystem>();
        p2 = findObject("Fx2")->component<ParticleSystem>();
    }
    test::TestEngine t;
    EnemyPlayPartEffect* fx = nullptr;
    ParticleSystem* p1 = nullptr;
    ParticleSystem* p2 = nullptr;
};

TEST_F(EnemyPlayPartEffectTest, LoopingStateStartsOncePerCycleAndStopsAtItsFraction) {
    struct Step {
        float t;
        bool playing;
        int nI;
    } steps[] = {{0.1f, false, 0}, {0.3f, true, 0},   {0.7f, false, 0},
                 {1.25f, true, 1}, {1.65f, false, 1}, {1.7f, false, 1}};
    // The order of the steps matters: emission and nI carry over from one reading to the next. At
    // 1.25 the cycle is 1, so nI goes from 0 to 1 and the effect restarts; at 1.65 the fraction
    // 0.65 is past 0.6 and it stops.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.t);
        fx->playFor(test::reading("Walk", s.t));
        EXPECT_EQ(p1->isEmitting(), s.playing);
        EXPECT_EQ(fx->nI, s.nI);
    }
}

TEST_F(EnemyPlayPartEffectTest, SingleStatePlaysFromStartUpToStopOfItsOnePlay) {
    struct Step {
        float t;
        bool playing;
    } steps[] = {{0.1f, false}, {0.2f, true}, {0.49f, true}, {0.5f, false}, {0.9f, false}};
    // 0.5 is exact in a float, so the reading at 0.5 tests the bound itself: start is inclusive,
    // stop is exclusive.
    fx->animList[0].percentStop = 0.5f;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.t);
        fx->playFor(test::reading("Walk", s.t, false));
        EXPECT_EQ(p1->isEmitting(), s.playing);
    }
}

TEST_F(EnemyPlayPartEffectTest, OfTwoEntriesOnOneLoopingStateOnlyTheFirstRestartsEachCycle) {
    fx->animList.push_back({"Walk", 0.2f, 0.8f, p2});
    fx->playFor(test::reading("Walk", 0.3f));
    EXPECT_TRUE(p1->isEmitting());
    EXPECT_TRUE(p2->isEmitting()) << "cycle 0: each stopped effect is played";
    fx->playFor(test::reading("Walk", 0.9f));
    EXPECT_FALSE(p1->isEmitting());
    EXPECT_FALSE(p2->isEmitting());
    // The second entry also has 0.3 inside its range, but nI is already 1 when its turn comes, so
    // it sees no new cycle.
    fx->playFor(test::reading("Walk", 1.3f));
    EXPECT_TRUE(p1->isEmitting());
    EXPECT_FALSE(p2->isEmitting()) << "the first entry took the new cycle index";
    fx->playFor(test::reading("Walk", 1.7f));
    EXPECT_FALSE(p1->isEmitting()) << "each stopped at its own fraction";
}

TEST_F(EnemyPlayPartEffectTest, DeathStopsEveryEffectOnceAndForGood) {
    // Idle is the controller's looping entry state, and 0 to 1 covers its whole cycle.
    fx->animList[0].animationName = "Idle";
    fx->animList[0].percentStart = 0;
    fx->animList[0].percentStop = 1;
    t.frames(3);
    ASSERT_TRUE(p1->isEmitting()) << "the idle's effect runs while alive";
    findObject("Zombie")->component<EnemyHealth>()->health = 0;
    // Ticked by hand, so the stop is seen before another frame runs.
    fx->physicsTick();
    EXPECT_FALSE(p1->isEmitting());
    t.seconds(1);
    EXPECT_FALSE(p1->isEmitting()) << "never started again";
}

}  // namespace
}  // namespace rs
