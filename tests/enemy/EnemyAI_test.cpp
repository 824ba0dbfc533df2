// The free-roam enemy's decisions on a real navigation mesh: waiting and sight, hearing the
// player's shots and blasts and being hit from afar, the chase's speed band and walk/run from
// the measured speed, attacks and shouts, hits, death, blocking animations and the idle
// alternation, and hit reactions that let an attack play out and pause after each.
#include "enemy/EnemyAI.h"

#include <gtest/gtest.h>

#include "core/navigation.h"
#include "core/physics.h"
#include "core/scene.h"
#include "core/time.h"
#include "enemy/EnemyAttackDetection.h"
#include "enemy/EnemyBehaviorControl.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyScene.h"
#include "weapons/Explosion.h"
#include "weapons/GunControlSystem.h"

namespace rs {
namespace {

using B = EnemyBehaviorList;

// These tests drive one enemy in a loaded scene in two ways. Some run engine frames, so that
// sight, path, animator and decisions work together; others call SetBehavior, blockOnAnimation or
// alternateIdle by hand, with planted fields or readings, so that one decision is judged alone.
// The fixture's load() has to come first, because it fills the pointers the tests and the other
// helpers use, and seen() then moves the player to start a chase. Between direct calls no frame
// runs, so planted values stay as set until the code under test changes them.
class EnemyAITest : public ::testing::Test {
protected:
    // On a fresh engine unless the test made one to write assets first.
    void load(test::EnemyScene s = {}) {
        // A second load in one test finds the first scene's Zombie and so gets a new engine. An
        // engine the test made itself holds no Zombie yet and is kept, along with the assets
        // written to it. The null test comes first, so findObject is not called before there is an
        // engine.
        if (!engine || findObject("Zombie")) {
            // The old engine is destroyed before the next is built. Assigning the new one directly
            // would have both alive for a moment, while free functions such as findObject take no
            // engine to tell them apart.
            engine.reset();
            engine = std::make_unique<test::TestEngine>();
        }
        test::writeEnemyAssets(*engine);
        ASSERT_TRUE(engine->loadSceneText("S", s.json()));
        Object* z = findObject("Zombie");
        ai = z->component<EnemyAI>();
        agent = z->component<NavAgent>();
        health = z->component<EnemyHealth>();
        range = findObject("Range")->component<EnemyAttackDetection>();
        player = findObject("Player");
        engine->frames(2);
    }
    // The player steps into sight, 10 units in front of the enemy.
    void seen() {
        player->setPosition({0, 1, 10});
        engine->frames(2);
        // A failed ASSERT returns from this helper only, not from the test, which is why callers
        // wrap seen() in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(ai->playerVisible());
    }
    B behavior() const { return ai->enemyBehContrl->CurrentBehavior; }
    int logged(std::string_view text) const {
        int n = 0;
        // Adds one for each line whose whole text is equal, so a message with a different prefix
        // does not count.
        for (auto& line : engine->engine().log().lines()) n += line.text == text;
        return n;
    }

    std::unique_ptr<test::TestEngine> engine;
    // These pointers refer to objects of the current engine's scene. They dangle once the engine
    // is reset, until load() finds them again.
    EnemyAI* ai = nullptr;
    NavAgent* agent = nullptr;
    EnemyHealth* health = nullptr;
    EnemyAttackDetection* range = nullptr;
    Object* player = nullptr;
};

TEST_F(EnemyAITest, WaitsStoppedInIdleUntilThePlayerEntersItsSight) {
    load();
    EXPECT_TRUE(agent->stopped);
    EXPECT_EQ(behavior(), B::Idle);
    EXPECT_FALSE(ai->playerVisible());
    // Taken by value before the chase starts. The enemy must then end more than one unit nearer to
    // the player than this starting point was.
    Vec3 at = ai->object().position();
    ASSERT_NO_FATAL_FAILURE(seen());
    EXPECT_FALSE(agent->stopped);
    engine->seconds(0.5);
    EXPECT_LT(distance(ai->object().position(), player->position()), distance(at, {0, 1, 10}) - 1);
    player->setPosition({0, 1, 40});  // out of sight: there is no exit handling
    engine->seconds(0.5);
    EXPECT_TRUE(ai->playerVisible());
    EXPECT_NEAR(distance(agent->destination(), player->position()), 0, 1.5f) << "still chasing";
}

// The player 25 units from the enemy, far outside its sight, with a real gun that aims at the
// enemy's body or wide of it; a shot, or a blast beside the player.
TEST_F(EnemyAITest, AHitFromAfarOrAShotOrBlastWithinEarshotBringsItToThePlayer) {
    enum class Noise { Shot, Blast };
    struct Case {
        const char* name;
        Noise noise;
        bool onTarget;
        float noiseRadius;
        bool comes;
    };
    // The player, the gun and the blast are about 25 units from the enemy, so a noise radius of 30
    // reaches it and 20 does not. The first case has radius 0, which leaves the hit itself as the
    // only thing that can bring the enemy.
    const Case cases[] = {
        {"a hit from 25 units that no one hears", Noise::Shot, true, 0, true},
        {"a miss within earshot", Noise::Shot, false, 30, true},
        {"a miss out of earshot", Noise::Shot, false, 20, false},
        {"a blast within earshot", Noise::Blast, false, 30, true},
        {"a blast out of earshot", Noise::Blast, false, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EnemyScene s;
        s.player = {0, 1, 25};
        // Turned 180 degrees, the aim points from z = 25 straight back at the enemy. At 140 it is
        // 40 degrees off, and the line passes about 25 * sin(40) = 16 units to the side. The range
        // of 40 covers the distance, so only the angle decides whether it hits.
        s.objects = std::string(R"({"id": "aim", "name": "Aim", "position": [0, 1, 25],
            "rotation": [0, )") +
                    (c.onTarget ? "180" : "140") + R"(, 0]},
          {"id": "flash", "name": "Flash", "components": [{"type": "Light"}]},
          {"name": "Gun", "position": [0, 1, 25], "components": [{"type": "GunControlSystem",
            "transfObj": "aim", "ligth": "flash", "ParticleHited": "Hit", "rangeshot": 40,
            "radius": 0.001, "listBullet": [{}], "gunDamage": 5, "noiseRadius": )" +
                    std::to_string(c.noiseRadius) + "}]},";
        // The engine is made here, ahead of load(), because the hit effect's asset must be written
        // to the same engine that loads the scene.
        engine.reset();
        engine = std::make_unique<test::TestEngine>();
        engine->writeAsset("resources/Hit.json", R"({"name": "Hit"})");
        load(s);
        const int before = health->health;
        // A quiet second first shows that the player is not noticed at this distance, so what
        // follows comes from the noise or the hit.
        engine->seconds(1);
        ASSERT_FALSE(ai->playerVisible());
        if (c.noise == Noise::Shot)
            findObject("Gun")->component<GunControlSystem>()->Shot = true;
        else
            explode(Template{}, {0, 0.2f, 25}, 1, 0, c.noiseRadius);
        engine->seconds(4);
        EXPECT_EQ(health->health < before, c.onTarget);
        EXPECT_EQ(ai->playerVisible(), c.comes);
        // The enemy starts at z = 0 and the player stands along +z, so z is the distance walked.
        // The unmoved case is compared exactly: even a small step would fail it.
        float walked = ai->object().position().z;
        if (c.comes)
            EXPECT_GT(walked, 10.0f) << "on its way to the player";
        else
            EXPECT_EQ(walked, 0.0f) << "where it stood";
    }
}

TEST_F(EnemyAITest, NeverSeesThePlayerWithoutItsNavigationMesh) {
    test::EnemyScene s;
    // 2.5 is neither of the speeds the band sets, 1 and 4, so finding it on the agent could only
    // mean it was handed over. The text starts with a comma because it continues the component's
    // JSON.
    s.aiExtra = R"(, "navMeshEnable": false, "maxSpeed": 2.5)";
    load(s);
    player->setPosition({0, 1, 10});
    engine->seconds(0.5);
    EXPECT_FALSE(ai->playerVisible());
    EXPECT_EQ(behavior(), B::Idle);
    EXPECT_NE(agent->speed, 2.5f) << "the speed is never handed to the agent";
}

TEST_F(EnemyAITest, SpeedBandSlowsWithinMinDistanceAndSpeedsUpOnlyHalfAUnitBeyond) {
    test::EnemyScene s;
    s.acceleration = 0;  // the agent stands, so its path stays exactly 10 units long
    load(s);
    ASSERT_NO_FATAL_FAILURE(seen());
    // The cases below sit right on the band's edges, so they hold only if the path is exactly 10.
    ASSERT_EQ(agent->remainingDistance(), 10.0f);
    struct Case {
        const char* name;
        float minDistance, expect;
    } cases[] = {
        {"path exactly minDistance", 10.0f, 1.0f},
        {"path within minDistance", 12.0f, 1.0f},
        {"path exactly minDistance + 0.5: kept", 9.5f, 2.5f},
        {"path just beyond minDistance + 0.5", 9.49f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ai->minDistance = c.minDistance;
        // Set anew for each case, because the kept case passes only if SetBehavior leaves this
        // value alone. With minDistance 9.5 the upper edge is 10.0, and a path of 10 is not beyond
        // it; with 9.49 the edge is 9.99 and the speed becomes 4.
        ai->maxSpeed = 2.5f;
        ai->SetBehavior();
        EXPECT_EQ(ai->maxSpeed, c.expect);
    }
    ai->SetMaxSpeed();
    EXPECT_EQ(agent->speed, 4.0f) << "the agent gets the speed on the next tick's SetMaxSpeed";
}

TEST_F(EnemyAITest, WalkOrRunIsJudgedFromTheSpeedMeasuredOneTickEarlier) {
    test::EnemyScene s;
    s.acceleration = 0;
    load(s);
    ASSERT_NO_FATAL_FAILURE(seen());
    struct Case {
        float measured;
        B expect;
    } cases[] = {
        {0.5f, B::Walk}, {3.0f, B::Walk}, {3.01f, B::Run}, {0.0f, B::Idle}, {-1.0f, B::Shout}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measured);
        ai->enemyBehContrl->CurrentBehavior = B::Shout;  // a negative speed changes nothing
        // Stands in for the previous tick's measurement. SetBehavior judges this value first and
        // only then measures again, so 3.01 gives Run although the agent is standing still.
        ai->curSpeed = c.measured;
        ai->SetBehavior();
        EXPECT_EQ(behavior(), c.expect);
        EXPECT_EQ(ai->curSpeed, 0.0f) << "then measured again: the agent stands";
    }
}

TEST_F(EnemyAITest, ChasesFastWhileFarAndShowsRunThenWalkNearThePlayer) {
    load();
    ASSERT_NO_FATAL_FAILURE(seen());
    bool ran = false;
    // Run needs a measured speed above 3, which the agent must first build up, so the test polls
    // for up to 60 frames instead of naming one.
    for (int f = 0; f < 60 && !ran; ++f) {
        engine->frames(1);
        ran = behavior() == B::Run;
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(agent->speed, 4.0f);
    engine->seconds(2);
    EXPECT_EQ(agent->speed, 1.0f) << "within minDistance";
    EXPECT_TRUE(behavior() == B::Walk || behavior() == B::Idle || behavior() == B::Attack1 ||
                behavior() == B::Attack2 || behavior() == B::Shout);
}

TEST_F(EnemyAITest, TenTicksInRangeGiveFourAttacksAShoutFourAttacksAShout) {
    load();
    // Set by hand, with no frames run afterwards, so neither the range trigger nor the animator
    // has a part in the ten decisions.
    range->attack = true;
    std::vector<B> got;
    for (int i = 0; i < 10; ++i) {
        ai->SetBehavior();
        got.push_back(behavior());
    }
    // Four choices fill the count, and the fifth tick shouts and sets it back to 0. The shouts
    // therefore fall at indices 4 and 9, and these eight are attacks.
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        EXPECT_TRUE(got[i] == B::Attack1 || got[i] == B::Attack2) << "tick " << i + 1;
    EXPECT_EQ(got[4], B::Shout);
    EXPECT_EQ(got[9], B::Shout);
    EXPECT_EQ(ai->attackCount, 0);
}

TEST_F(EnemyAITest, LeavingTheRangeAfterTheFourthChoiceStillShoutsOnce) {
    load();
    range->attack = true;
    // Four choices leave a shout owed. It is paid on the next tick even out of range, and only the
    // tick after that falls back to movement.
    for (int i = 0; i < 4; ++i) ai->SetBehavior();
    range->attack = false;
    ai->SetBehavior();
    EXPECT_EQ(behavior(), B::Shout);
    EXPECT_EQ(ai->attackCount, 0);
    ai->SetBehavior();
    EXPECT_EQ(behavior(), B::Idle);
}

TEST_F(EnemyAITest, AttackChoicesDrawBothAttacksFromTheGamesGenerator) {
    auto draws = [&] {
        // Loading inside the lambda gives the second run a fresh engine, whose generator starts
        // again from its seed. On the same engine the draws would carry on from where the first
        // run stopped.
        load();
        range->attack = true;
        std::vector<B> got;
        for (int i = 0; i < 40; ++i) {
            ai->SetBehavior();
            got.push_back(behavior());
        }
        return got;
    };
    std::vector<B> first = draws();
    EXPECT_NE(std::count(first.begin(), first.end(), B::Attack1), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), B::Attack2), 0);
    EXPECT_EQ(draws(), first) << "the same seed, the same choices";
}

TEST_F(EnemyAITest, EmptyAttackListMakesNoChoiceAndLogsOncePerEnemy) {
    load();
    ai->attackList.clear();
    range->attack = true;
    // Six ticks are one more than a full round of four attacks and a shout. With no choice made
    // the count stays at 0, so no shout comes due either.
    for (int i = 0; i < 6; ++i) ai->SetBehavior();
    EXPECT_EQ(behavior(), B::Idle) << "the movement branch's behaviour stands";
    EXPECT_EQ(ai->attackCount, 0);
    EXPECT_EQ(logged("assets/scenes/S.json: Zombie: EnemyAI: attackList is empty"), 1);
}

TEST_F(EnemyAITest, AHitIsAnsweredAloneOnTheNextTickThenTheAttackResumes) {
    load();
    range->attack = true;
    ai->Hited = true;
    ai->SetBehavior();
    EXPECT_EQ(behavior(), B::GetHit);
    EXPECT_FALSE(ai->Hited);
    EXPECT_EQ(ai->attackCount, 0) << "no attack choice on the hit's tick";
    ai->SetBehavior();
    EXPECT_TRUE(behavior() == B::Attack1 || behavior() == B::Attack2);
}

TEST_F(EnemyAITest, AHitLetsAnAttackUnderWayPlayOutAndOneWithinTheCooldownGoesUnanswered) {
    load();
    Animator* animator = ai->enemyBehContrl->animator.get();
    auto attacking = [&] {
        return animator->currentState().is("Attack1") || animator->currentState().is("Attack2");
    };
    range->attack = true;
    while (!attacking() && gameTime() < 3) engine->frames(1);
    ASSERT_TRUE(attacking());
    ai->Hited = true;
    ai->SetBehavior();
    EXPECT_NE(behavior(), B::GetHit) << "the attack plays out";
    EXPECT_FALSE(ai->Hited) << "the hit is taken all the same";
    EXPECT_TRUE(ai->playerVisible()) << "and tells where the player is";
    range->attack = false;
    // Long enough for the attack to play out. The range flag is already off, so no new attack
    // takes its place.
    engine->seconds(1.2);
    ASSERT_FALSE(attacking());
    struct Case {
        double after;  // seconds since the last step
        bool answered;
    };
    // The waits add up: the second hit comes 0.5 s after the answered one and is ignored, the
    // third 1.1 s after it and is answered.
    const Case hits[] = {{0, true}, {0.5, false}, {0.6, true}};
    for (const Case& c : hits) {
        engine->seconds(c.after);
        ai->Hited = true;
        ai->SetBehavior();
        EXPECT_EQ(behavior() == B::GetHit, c.answered) << c.after << " s later";
    }
}

TEST_F(EnemyAITest, DeathWinsOverAPendingHitAndRepeatsOnEveryTick) {
    load();
    ASSERT_NO_FATAL_FAILURE(seen());
    health->health = -99;
    ai->Hited = true;
    engine->frames(3);
    EXPECT_EQ(behavior(), B::Dead);
    EXPECT_TRUE(ai->Hited) << "not cleared after death";
    EXPECT_FALSE(agent->enabled());
    for (Ref<Collider>& c : health->colliderList) EXPECT_FALSE(c->enabled());
    EXPECT_EQ(health->health, -99);
    // Undoes by hand what death did, to show that the dead branch sets it again on each tick and
    // not just once.
    ai->enemyBehContrl->CurrentBehavior = B::Run;
    agent->setEnabled(true);
    engine->frames(3);
    EXPECT_EQ(behavior(), B::Dead);
    EXPECT_FALSE(agent->enabled()) << "disabled again on every tick";
    // Leaving and coming back makes the player enter the enemy's sight afresh, the event that sets
    // a living enemy's agent moving.
    player->setPosition({0, 1, 30});
    engine->frames(2);
    player->setPosition({0, 1, 10});
    engine->frames(2);
    EXPECT_FALSE(agent->enabled()) << "a dead enemy's sight is not released";
}

TEST_F(EnemyAITest, BlockingAnimationsStandTheAgentForTheFirstNinetyPercentOfEachCycle) {
    test::EnemyScene s;
    s.aiExtra = R"(, "AnimationBlock": ["Attack1", "GetHit"])";
    load(s);
    ASSERT_NO_FATAL_FAILURE(seen());
    struct Case {
        const char* name;
        const char* current;
        float t;
        const char* next;
        float nextT;
        bool stopped;
    } cases[] = {
        {"blocking, early in the cycle", "Attack1", 0.5f, "", 0, true},
        {"blocking, at 0.9 of the cycle", "Attack1", 0.9f, "", 0, true},
        {"blocking, in the last tenth", "Attack1", 0.95f, "", 0, false},
        {"blocking, second cycle", "Attack1", 1.5f, "", 0, true},
        {"blocking, going into another blocking state", "Attack1", 0.95f, "GetHit", 0.1f, true},
        {"blocking next state not started yet", "Attack1", 0.95f, "GetHit", 0, false},
        {"not blocking, going into a blocking state: released", "Walk", 0.2f, "Attack1", 0.2f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the opposite of the expected value, so a call that does nothing fails in
        // every case.
        agent->stopped = !c.stopped;
        ai->blockOnAnimation(test::reading(c.current, c.t), test::reading(c.next, c.nextT));
        EXPECT_EQ(agent->stopped, c.stopped);
    }
    health->health = 0;
    // The same Walk reading would release a living enemy's agent, so a flag still set shows that
    // the health check comes first.
    agent->stopped = true;
    ai->blockOnAnimation(test::reading("Walk", 0.2f), test::reading("", 0));
    EXPECT_TRUE(agent->stopped) << "the dead are left alone";
}

TEST_F(EnemyAITest, UnseenPlayerLeavesTheAgentAsItIsDuringBlockingAnimations) {
    test::EnemyScene s;
    s.aiExtra = R"(, "AnimationBlock": ["Attack1"])";
    load(s);
    // There is no seen() before this, unlike in the test above, where a Walk reading releases the
    // agent.
    agent->stopped = true;
    ai->blockOnAnimation(test::reading("Walk", 0.2f), test::reading("", 0));
    EXPECT_TRUE(agent->stopped);
}

TEST_F(EnemyAITest, IdleAlternatesWithTheOtherIdleAfterFourLoops) {
    load();
    struct Case {
        const char* state;
        float t;
        B expect;
    } cases[] = {
        {"Idle", 3.9f, B::Idle},       {"Idle", 4.0f, B::IdleOther},
        {"Idle", 4.5f, B::IdleOther},  {"IdleOther", 0.9f, B::IdleOther},
        {"IdleOther", 0.95f, B::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.t));
        // The behaviour is first matched to the state being read, so a changed value can only come
        // from alternateIdle. Idle switches once four loops are complete, at 4.0 but not at 3.9;
        // IdleOther goes back near the end of its first play, at 0.95 but not at 0.9.
        ai->enemyBehContrl->CurrentBehavior =
            c.state == std::string("Idle") ? B::Idle : B::IdleOther;
        ai->alternateIdle(test::reading(c.state, c.t, c.state == std::string("Idle")));
        EXPECT_EQ(behavior(), c.expect);
    }
}

TEST_F(EnemyAITest, IdleInItsFifthLoopEndsTheTickAsIdleOtherOnARealAnimator) {
    load();
    // Here the animator's own clock supplies the times: 4.3 s takes Idle past its fourth loop, and
    // 1.2 s more takes IdleOther past the point where it hands back.
    engine->seconds(4.3);
    EXPECT_EQ(ai->enemyBehContrl->animator->currentState().name, "IdleOther");
    engine->seconds(1.2);
    EXPECT_EQ(ai->enemyBehContrl->animator->currentState().name, "Idle");
}

}  // namespace
}  // namespace rs
