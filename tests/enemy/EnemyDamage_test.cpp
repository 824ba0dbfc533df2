// Damage into a free-roam enemy through its parts: the caller's amount plus the part's own,
// one hit seen by the AI per tick however many arrive, and the colliders off at death.
#include "enemy/EnemyDamage.h"

#include <gtest/gtest.h>

#include "core/physics.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyBehaviorControl.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyScene.h"

namespace rs {
namespace {

using B = EnemyBehaviorList;

// Body and Head are separate parts that pass their damage to the same EnemyHealth and raise the
// same flag on the AI. The expected numbers show what each part adds of its own: 1 for the body
// and 10 for the head.
class EnemyDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeEnemyAssets(t);
        ASSERT_TRUE(t.loadSceneText("S", test::EnemyScene{}.json()));
        t.frames(2);
        health = findObject("Zombie")->component<EnemyHealth>();
        ai = findObject("Zombie")->component<EnemyAI>();
        body = findObject("Body")->component<EnemyDamage>();
        head = findObject("Head")->component<EnemyDamage>();
    }
    test::TestEngine t;
    EnemyHealth* health = nullptr;
    EnemyAI* ai = nullptr;
    EnemyDamage* body = nullptr;
    EnemyDamage* head = nullptr;
};

TEST_F(EnemyDamageTest, EachHitCostsTheCallersAmountPlusThePartsOwn) {
    struct Case {
        const char* name;
        bool onHead;
        int amount, expect;
    } cases[] = {
        {"hitscan on the body", false, 1, 98},
        {"grenade on the body", false, 100, -1},
        {"hitscan on the head", true, 1, 89},
        {"no amount", false, 0, 99},
    };
    // The head row is 100 - 1 - 10 = 89. The grenade row is 100 - 100 - 1 = -1, so health is not
    // held at zero. An amount of 0 still costs the part's own 1 and still counts as a hit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        health->health = 100;
        ai->Hited = false;
        (c.onHead ? head : body)->SetDamage(c.amount);
        EXPECT_EQ(health->health, c.expect);
        EXPECT_TRUE(ai->Hited);
    }
    health->health = 100;
    // Without an argument the call costs the same as an amount of 0: the part's own damage alone.
    body->SetDamage();
    EXPECT_EQ(health->health, 99);
}

// Health adds up both hits, 5 + 1 on the body and 5 + 10 on the head, which leaves 79. The AI
// keeps just a flag, so the second hit is absorbed into the first: one call answers with GetHit
// and the next finds nothing pending.
TEST_F(EnemyDamageTest, TwoHitsInOneTickBothCountButTheAISeesOne) {
    body->SetDamage(5);
    head->SetDamage(5);
    EXPECT_EQ(health->health, 100 - 6 - 15);
    ai->SetBehavior();
    EXPECT_EQ(ai->enemyBehContrl->CurrentBehavior, B::GetHit);
    ai->SetBehavior();
    EXPECT_EQ(ai->enemyBehContrl->CurrentBehavior, B::Idle);
}

TEST_F(EnemyDamageTest, AHitPastZeroKillsOnTheNextTickAndHealthStaysWhereItFell) {
    health->health = 2;
    body->SetDamage(100);
    EXPECT_EQ(health->health, -99);
    // SetDamage by itself only lowers health to 2 - 101 = -99. The Dead behaviour and the disabled
    // colliders come from the AI's ticks during these frames.
    t.frames(3);
    EXPECT_EQ(ai->enemyBehContrl->CurrentBehavior, B::Dead);
    EXPECT_EQ(health->health, -99);
    EXPECT_FALSE(findObject("Body")->component<Collider>()->enabled());
    EXPECT_FALSE(findObject("Head")->component<Collider>()->enabled());
    body->SetDamage(1);
    EXPECT_TRUE(ai->Hited) << "hits after death still raise the flag";
}

TEST(EnemyHealth, DeathSkipsEmptySlotsOfTheColliderList) {
    test::TestEngine t;
    test::writeEnemyAssets(t);
    ASSERT_TRUE(t.loadSceneText("S", test::EnemyScene{}.json()));
    auto* health = findObject("Zombie")->component<EnemyHealth>();
    // Empty slots go in at both ends of the list. The one in front shows that the loop passes over
    // it and still reaches the real colliders, instead of stopping there.
    health->colliderList.insert(health->colliderList.begin(), Ref<Collider>{});
    health->colliderList.push_back(Ref<Collider>{});
    health->DeactivateCollider();
    EXPECT_FALSE(findObject("Body")->component<Collider>()->enabled());
    EXPECT_FALSE(findObject("Head")->component<Collider>()->enabled());
    // This component belongs to no scene object, so its list holds nothing but the default empty
    // slot, and the call has to get through without touching a collider.
    EnemyHealth fresh;
    ASSERT_EQ(fresh.colliderList.size(), 1u) << "the default list has one empty slot";
    fresh.DeactivateCollider();
}

}  // namespace
}  // namespace rs
