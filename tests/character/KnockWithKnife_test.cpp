// The knife's blade on real physics against an enemy's damageable parts: live in the first
// part of each cycle of a knife animation only, hurting parts tagged "HitedEnemy" through their
// EnemyDamage, each part once per entry into the blade; and the live window on readings.
#include "character/KnockWithKnife.h"

#include <gtest/gtest.h>

#include "EffectScene.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyScene.h"

namespace rs {
namespace {

// A trigger blade is moved by hand into and out of an enemy's body while its knife's animator
// plays a chosen state, and the enemy's health shows which contacts hurt. The usual order is
// withdraw, restart a state, runTo a time in it, then thrust, so that the entry happens at a known
// point of the animation. The last test leaves physics out and hands made-up readings to
// activateOn directly.
struct KnifeTest : ::testing::Test {
    test::TestEngine t;
    Animator* animator = nullptr;
    KnockWithKnife* knife = nullptr;
    Object* blade = nullptr;
    Object* body = nullptr;
    EnemyHealth* health = nullptr;

    void SetUp() override {
        test::writeEnemyAssets(t);
        // Stab loops, so its normalised time runs on past 1 into later cycles. Slash plays once
        // and then takes 0.3 seconds to leave for Idle, staying current meanwhile, which lets a
        // test catch it held at 1.0.
        t.writeAsset(
            "animators/Test/Knife.json",
            test::effectController(
                {{"Idle", 1, true}, {"Stab", 1, true}, {"Slash", 1, false, "Idle", "", 0.3f}}));
        test::EnemyScene s;
        // The blade starts far from the enemy, so nothing is touched during loading. Its two
        // entries name their states differently, Stab by bare name and Slash by layer path, so
        // both ways of matching are covered.
        s.objects = R"(
          {"id": "hands", "name": "Hands", "components": [
            {"type": "PlayerBehaviorListener", "enabled": false}]},
          {"id": "knife", "name": "Knife", "components": [
            {"type": "Animator", "controller": "Test/Knife"}, {"type": "WeaponAmmo"},
            {"type": "PlayerBehaviorControl", "plrBehavior": "hands", "Triggers": []}],
           "children": [{"name": "Blade", "position": [8, 1, 8], "components": [
             {"type": "RigidBody", "kinematic": true, "useGravity": false},
             {"type": "BoxCollider", "trigger": true, "size": [0.1, 1.0, 0.1]},
             {"type": "KnockWithKnife", "Damage": 7, "plBehavior": "knife", "Behavior": [
               {"Behavior": "Shot", "AnimationName": "Stab"},
               {"AnimationName": "BaseLayer.Slash"}]}]}]},)";
        std::string error;
        ASSERT_TRUE(t.loadSceneText("S", s.json(), &error)) << error;
        t.frames(2);
        animator = findObject("Knife")->component<Animator>();
        blade = findObject("Knife")->find("Blade");
        knife = blade->component<KnockWithKnife>();
        body = findObject("Zombie")->find("Body");
        health = findObject("Zombie")->component<EnemyHealth>();
    }
    StateReading now() const { return animator->currentState(0); }
    void restart(const std::string& state) {
        // Going through Idle for a frame makes the state start from its beginning even when it was
        // already current.
        animator->play("Idle");
        t.frames(1);
        animator->play(state);
        t.frames(1);
    }
    bool runTo(const std::string& state, float time) {
        for (int i = 0; i < 600; ++i) {
            // Tested before stepping, so a state already far enough on returns without a frame
            // passing. The time counts whole cycles: 1.3 means 0.3 into the second.
            if (now().is(state) && now().normalizedTime >= time) return true;
            t.frames(1);
        }
        return false;
    }
    // Into the enemy at this offset from its body, for two frames; out again.
    void thrust(Vec3 offset = {0, 0, 0}) {
        blade->setPosition(body->position() + offset);
        t.frames(2);
    }
    void withdraw() {
        // Moving the blade clear for two frames ends the contact, so the next thrust counts as a
        // new entry.
        blade->setPosition(body->position() + Vec3{8, 0, 8});
        t.frames(2);
    }
};

TEST_F(KnifeTest, TheBladeHurtsAPartInTheFirstHalfOfAKnifeCycleOnly) {
    struct Case {
        const char* name;
        const char* state;
        float at;
        const char* tag;
        int expect;
    } cases[] = {
        {"a stab at 0.3", "Stab", 0.3f, "HitedEnemy", 100 - 7 - 1},
        {"a stab at 0.7", "Stab", 0.7f, "HitedEnemy", 100},
        {"the second cycle at 0.3", "Stab", 1.3f, "HitedEnemy", 100 - 7 - 1},
        {"the layer path of a slash", "Slash", 0.2f, "HitedEnemy", 100 - 7 - 1},
        {"the held end of a single slash", "Slash", 1.0f, "HitedEnemy", 100},
        {"not a knife animation", "Idle", 0.2f, "HitedEnemy", 100},
        {"another tag", "Stab", 0.3f, "Untagged", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The blade leaves before health and tag are set, so no contact from the previous case can
        // count in this one.
        withdraw();
        health->health = 100;
        body->tag = c.tag;
        restart(c.state);
        ASSERT_TRUE(runTo(c.state, c.at));
        thrust();
        EXPECT_EQ(health->health, c.expect);
    }
    body->tag = "HitedEnemy";
}

TEST_F(KnifeTest, OneSwingHurtsEveryPartItEntersOncePerEntry) {
    restart("Stab");
    ASSERT_TRUE(runTo("Stab", 0.05f));
    thrust({0, 0.6f, 0});  // from the upper body into the head
    t.frames(10);
    // The body costs 8 and the head 17, leaving 75. The ten extra frames inside add nothing, since
    // staying in contact is not a new entry.
    EXPECT_EQ(health->health, 100 - (7 + 1) - (7 + 10)) << "body and head, once each";
    withdraw();
    thrust({0, 0.6f, 0});
    // Guards the test itself: the second entry must still fall in the live half of the same stab,
    // or the doubled damage below would not be due.
    EXPECT_LT(now().normalizedTime, 0.5f);
    EXPECT_EQ(health->health, 100 - 2 * (7 + 1) - 2 * (7 + 10));
}

TEST_F(KnifeTest, TheLiveWindowIsTheFirstPercentOfEachCycleOfAListedState) {
    knife->object().setActive(false);  // the readings below are the only ones
    struct Case {
        const char* name;
        StateReading reading;
        bool live;
    } cases[] = {
        {"start", test::stateAt("Stab", 0), true},
        {"just before the end", test::stateAt("Stab", 0.49f), true},
        {"the end, open", test::stateAt("Stab", 0.5f), false},
        {"a later cycle", test::stateAt("Stab", 3.2f), true},
        {"late in a later cycle", test::stateAt("Stab", 3.6f), false},
        {"the second entry", test::stateAt("Slash", 0.1f, false), true},
        {"a single play held at its end", test::stateAt("Slash", 1.0f, false), false},
        {"another state", test::stateAt("Idle", 0.1f), false},
        {"no state", test::stateAt("", 0.1f), false},
    };
    for (const Case& c : cases) {
        knife->activateOn(c.reading);
        EXPECT_EQ(knife->Activate, c.live) << c.name;
    }
}

}  // namespace
}  // namespace rs
