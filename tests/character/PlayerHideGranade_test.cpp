// The grenade in the hand: hidden once the throw passes its fraction, shown again early in a
// next cycle of the throw or once the throw is over, but then only while grenades are left;
// and a real throw on the animator whose grenade is spent by an animation event.
#include "character/PlayerHideGranade.h"

#include <gtest/gtest.h>

#include "EffectScene.h"

namespace rs {
namespace {

struct HideGranadeTest : ::testing::Test {
    test::EffectFixture f;
    PlayerHideGranade* hide = nullptr;
    Object* grenade = nullptr;

    void SetUp() override {
        test::EffectSceneOptions o;
        o.controller = test::effectController(
            {{"Idle", 1, true},
             {"Shot", 1, false, "Idle", R"([{"time": 0.3, "operation": "BulletCounter"}])"},
             {"AimingShot", 1, true}});
        o.ammo = R"(, "bulletCount": 1, "Magazine": 0)";
        o.weaponComponents = R"(, {"type": "PlayerHideGranade", "plBehaviorContr": "weapon",
          "objectForHide": ["weapon/Grenade", null], "percentHide": 0.4, "percentShow": 0.1,
          "BhAnimator": [{"AnimationName": "Shot"}, {"AnimationName": "BaseLayer.AimingShot"}]})";
        o.weaponChildren = R"({"name": "Grenade"})";
        std::string error;
        ASSERT_TRUE(f.load(o, &error)) << error;
        hide = f.weapon->component<PlayerHideGranade>();
        grenade = f.weapon->find("Grenade");
    }
};

TEST_F(HideGranadeTest, HiddenPastItsFractionAndShownAgainOnlyWithAmmunitionLeft) {
    f.t.frames(3);               // a tick has taken the magazine from the controller
    f.weapon->setActive(false);  // the readings below are the only ones
    grenade->setActive(true);
    struct Step {
        StateReading reading;
        int grenades;
        bool hidden;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"before the fraction it stays", {{test::stateAt("Shot", 0.3f), 1, false}}},
        {"past the fraction it goes", {{test::stateAt("Shot", 0.45f), 1, true}}},
        {"a looping throw shows it early in the next cycle",
         {{test::stateAt("AimingShot", 0.5f), 0, true},
          {test::stateAt("AimingShot", 0.9f), 0, true},
          {test::stateAt("AimingShot", 1.05f), 0, true},
          {test::stateAt("AimingShot", 1.2f), 0, false}}},
        {"over, with a grenade left",
         {{test::stateAt("Shot", 0.5f), 1, true}, {test::stateAt("Idle", 0.1f), 1, false}}},
        {"over, with none left",
         {{test::stateAt("Shot", 0.5f), 0, true}, {test::stateAt("Idle", 0.1f), 0, true}}},
        {"a finished single throw still hides it",
         {{test::stateAt("Shot", 1.0f, false), 1, true},
          {test::stateAt("Shot", 1.0f, false), 1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hide->ShowObject();
        for (const Step& s : c.steps) {
            f.ammo->bulletCount = s.grenades;
            hide->showHideOn(s.reading);
            EXPECT_EQ(hide->hidden(), s.hidden);
            EXPECT_EQ(grenade->isActive(), !s.hidden);
        }
    }
}

TEST_F(HideGranadeTest, TheLastGrenadeThrownStaysGoneUntilAPickupBringsOne) {
    f.restart("Shot");
    ASSERT_TRUE(f.runTo("Shot", 0.35f));
    EXPECT_TRUE(grenade->isActive());
    EXPECT_EQ(f.ammo->bulletCount, 0) << "thrown at 30 %";
    ASSERT_TRUE(f.runTo("Shot", 0.45f));
    f.t.frames(2);
    EXPECT_FALSE(grenade->isActive());
    ASSERT_TRUE(f.runTo("Idle", 0));
    f.t.frames(30);
    EXPECT_FALSE(grenade->isActive());
    f.ammo->bulletCount = 1;
    f.t.frames(3);
    EXPECT_TRUE(grenade->isActive());
}

}  // namespace
}  // namespace rs
