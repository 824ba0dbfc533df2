// Weapon switching on real animators: the counter follows the request at once, the models swap
// in the frame the hide animation reaches 0.8, buttons are taken in order and refused during a
// switch, a weapon that cannot hide locks switching with one warning, and bad lists are lines.
#include "character/ChangingGun.h"

#include <gtest/gtest.h>

#include "PlayerScene.h"

namespace rs {
namespace {

using B = PlayerBehavior;

// Each test loads a scene with a player and weapons, holds or releases buttons through the
// fixture, steps frames, then reads the switch's state, the models, the counter and the listener.
// A switch runs from the button poll that raises changeAnimation, through the hide animation of
// the gun in hand, to the swap that clears it; timeAtSwap steps through that stretch. SwitchTest
// uses the fixture's default weapons, while the ChangingGunStart tests load their own lists, since
// what they check is decided by those lists.
struct SwitchTest : ::testing::Test {
    test::PlayerFixture f;
    void SetUp() override { ASSERT_TRUE(f.load()); }
    WeaponAmmo* ammoOf(const char* id) { return f.gun(id).component<WeaponAmmo>(); }
    CountAmmo* counter() { return findObject("Counter")->component<CountAmmo>(); }
    bool inHand(const char* id) { return f.gun(id).isActive(); }
    // Frames until the switch ends; the hide state's normalised time the switch saw then.
    float timeAtSwap(Animator& hiding, int maxFrames = 600) {
        // Stays -1 when no hide frame was seen, so the failure text tells a hide that never began
        // from one that stopped short of 0.8.
        float lastBelow = -1;
        for (int i = 0; i < maxFrames && f.guns->changeAnimation; ++i) {
            // Read before the frame is stepped, because this is the time the switch decides on;
            // after the swap frame the reading would no longer be that one.
            StateReading seen = hiding.currentState(0);
            f.t.frames(1);
            if (!f.guns->changeAnimation) return seen.normalizedTime;
            // Every frame that leaves the switch running must have started below 0.8, which
            // together with the caller's lower bound makes the swap frame the first at 0.8 or
            // more.
            if (seen.is("BaseLayer.Hide")) {
                EXPECT_LT(seen.normalizedTime, 0.8f) << "no swap yet at " << seen.normalizedTime;
                lastBelow = seen.normalizedTime;
            }
        }
        // Also reached at once when no switch is running on entry. The failure is recorded here,
        // so a caller may ignore the returned -1.
        ADD_FAILURE() << "no swap; last hide time " << lastBelow;
        return -1;
    }
};

TEST_F(SwitchTest, StartDrawsTheMarkedWeaponAndPointsTheCounterAtIt) {
    EXPECT_TRUE(inHand("gunA"));
    EXPECT_FALSE(inHand("gunB"));
    EXPECT_EQ(counter()->Ammo.get(), ammoOf("gunA"));
    // The counter's pointer is right as soon as the scene is loaded, but its text is given a
    // little time to be written.
    f.t.seconds(0.1);
    EXPECT_EQ(counter()->counterText()->text, "Ammo: 7 / 3");
}

TEST_F(SwitchTest, ASwitchShowsTheNewCounterAtOnceAndSwapsWhenTheHideIsEightyPercentThrough) {
    Animator& hiding = *f.gun("gunA").component<Animator>();
    f.press("3");
    f.t.frames(1);
    f.press("3", false);
    EXPECT_TRUE(f.guns->changeAnimation);
    EXPECT_EQ(counter()->Ammo.get(), ammoOf("gunB"));
    f.t.seconds(0.05);
    EXPECT_EQ(counter()->counterText()->text, "Ammo: 20 / 1") << "while gunA is still hiding";
    EXPECT_TRUE(inHand("gunA"));
    EXPECT_EQ(f.listener->NextBehavior, B::Hide);

    float swappedAt = timeAtSwap(hiding);
    EXPECT_GE(swappedAt, 0.8f);
    EXPECT_LT(swappedAt, 0.81f) << "the first frame at 0.8 swaps (0.79 did not)";
    EXPECT_FALSE(inHand("gunA"));
    EXPECT_TRUE(inHand("gunB"));
    EXPECT_EQ(f.listener->CurrentBehavior, B::Get);
    EXPECT_EQ(f.listener->NextBehavior, B::Idle);
    EXPECT_EQ(f.guns->CurrentAnimator.buttonName, "3");
    EXPECT_EQ(f.guns->NextAnimator.buttonName, "3") << "the next copy is kept";
    // The listener's magazine is checked two frames after the swap, unlike the counter's, which
    // moved when the switch began.
    f.t.frames(2);
    EXPECT_EQ(f.listener->ammo(), ammoOf("gunB"));
}

TEST_F(SwitchTest, TheWeaponInHandsButtonDoesNothingAndTheFirstHeldButtonWins) {
    f.press("1");
    f.t.frames(3);
    EXPECT_FALSE(f.guns->changeAnimation);
    f.press("1", false);
    // 5 goes down before 3 and both are held at the same poll, yet 3 is chosen, so the order of
    // pressing does not decide.
    f.press("5");
    f.press("3");
    f.t.frames(1);
    EXPECT_EQ(f.guns->NextAnimator.buttonName, "3");
}

TEST_F(SwitchTest, AButtonHeldDuringASwitchIsRefusedUntilItEnds) {
    f.press("3");
    f.t.frames(1);
    f.press("3", false);
    f.press("5");
    timeAtSwap(*f.gun("gunA").component<Animator>());
    EXPECT_TRUE(inHand("gunB"));
    EXPECT_FALSE(f.guns->changeAnimation) << "the swap frame polled before it swapped";
    // 5 has been held all along and needs no new press: the swap frame still refused it, and the
    // next poll takes it.
    f.t.frames(1);
    EXPECT_TRUE(f.guns->changeAnimation);
    EXPECT_EQ(f.guns->NextAnimator.buttonName, "5");
}

TEST_F(SwitchTest, ADeadPlayerSwitchesNothingEvenHalfWay) {
    f.press("3");
    f.t.frames(10);
    // Health is zeroed after the switch has begun, with the gun not yet swapped. The switch then
    // freezes instead of finishing or being cancelled, so changeAnimation stays set and the
    // current entry is still button 1.
    f.health->health = 0;
    f.t.seconds(3);
    EXPECT_TRUE(f.guns->changeAnimation);
    EXPECT_EQ(f.guns->CurrentAnimator.buttonName, "1");
    EXPECT_FALSE(inHand("gunB"));
}

TEST(ChangingGunStart, AMarkedEntryBeyondTheTenthIsNotDrawn) {
    test::PlayerFixture f;
    std::string entries;
    // Ten empty entries take indices 0 to 9, which puts the marked gunA at index 10. It stays
    // hidden and the counter is left without a magazine.
    for (int i = 0; i < 10; ++i) entries += "{},";
    entries += test::weaponEntry("gunA", "1", true);
    ASSERT_TRUE(f.load(test::withWeapons(entries)));
    EXPECT_FALSE(f.gun("gunA").isActive());
    EXPECT_FALSE(findObject("Counter")->component<CountAmmo>()->Ammo);
}

TEST(ChangingGunStart, WithNothingInHandARequestDrawsAtOnce) {
    test::PlayerFixture f;
    // Neither entry is marked, so there is no hide animation to wait for and a single frame both
    // draws gunB and ends the switch.
    ASSERT_TRUE(f.load(
        test::withWeapons(test::weaponEntry("gunA", "1") + "," + test::weaponEntry("gunB", "3"))));
    EXPECT_FALSE(f.gun("gunA").isActive());
    f.press("3");
    f.t.frames(1);
    EXPECT_TRUE(f.gun("gunB").isActive());
    EXPECT_FALSE(f.guns->changeAnimation);
}

TEST(ChangingGunStart, AWeaponWithoutAHideStateLocksSwitchingAndSaysSoOnceAfterFiveSeconds) {
    test::PlayerFixture f;
    ASSERT_TRUE(f.load(test::withWeapons(test::weaponEntry("gunX", "1", true) + "," +
                                             test::weaponEntry("gunB", "3") + "," +
                                             test::weaponEntry("gunC", "5"),
                                         "," + test::weaponObject("gunX", "Test/NoHide"))));
    f.press("3");
    auto warnings = [&] {
        int n = 0;
        // Counts over the whole log each time, so the second result is a total since the start,
        // not the warnings added since the first.
        for (const std::string& l : f.t.engine().log().texts())
            n += l.find("ChangingGun: weapon 'gunX' has not reached BaseLayer.Hide") !=
                 std::string::npos;
        return n;
    };
    f.t.seconds(4.9);
    EXPECT_EQ(warnings(), 0);
    f.press("3", false);
    f.press("5");
    // Brings the total to 9.9 seconds, well past the five-second mark, with the lock still on and
    // the count still one.
    f.t.seconds(5.0);
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(f.gun("gunX").isActive());
    EXPECT_EQ(f.guns->NextAnimator.buttonName, "3") << "every later button is refused";
}

TEST(ChangingGunStart, EntriesNamingNoButtonOrNoObjectAreOneLineEach) {
    test::PlayerFixture f;
    ASSERT_TRUE(f.load(test::withWeapons(test::weaponEntry("gunA", "1", true) + "," +
                                         R"({"animationName": "Broken", "buttonName": "X"})")));
    int lines = 0;
    for (const std::string& l : f.t.engine().log().texts())
        lines += l.find("ChangingGun/EntAnimList/1/") != std::string::npos;
    EXPECT_EQ(lines, 4) << "the button and the three missing references";
    EXPECT_TRUE(
        f.t.logged("assets/scenes/Roam.json: Player: ChangingGun/EntAnimList/1/"
                   "buttonName: 'X' is not a weapon button (1 to 9, 0)"));
    // The bad entry at index 1 does not disturb the good one at index 0: gunA is still in hand
    // after ten more frames.
    f.press("1", false);
    f.t.frames(10);
    EXPECT_TRUE(f.gun("gunA").isActive());
}

}  // namespace
}  // namespace rs
