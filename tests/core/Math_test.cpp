// Rotations and the animator vocabulary shared by game and engine.
#include <gtest/gtest.h>

#include "core/animterms.h"
#include "core/math.h"
#include "core/weapon.h"

namespace rs {
namespace {

// The two rotations are compared by the angle between them, not by their Euler numbers, because
// different triples can describe the same rotation.
TEST(Math, EulerAnglesReadBackWhatWasSet) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {45, 300, 5}, {350, 90, 0}, {80, 170, 200}};
    for (Vec3 e : cases) {
        Quat q = Quat::euler(e);
        Quat back = Quat::euler(q.eulerAngles());
        EXPECT_LT(angleBetween(q, back), 1e-2f) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Math, YawTurnsForwardToTheRightAndPitchLooksDown) {
    Vec3 f = Quat::euler(0, 90, 0) * Vec3::forward();
    EXPECT_NEAR(f.x, 1, 1e-6);
    Vec3 d = Quat::euler(90, 0, 0) * Vec3::forward();
    EXPECT_NEAR(d.y, -1, 1e-6);
}

TEST(Math, LookRotationPointsTheForwardAxis) {
    // The third direction is not of unit length, so it is normalised before the dot product, which
    // is 1 only when the axes agree. Straight up is included because it is parallel to the usual
    // up axis, where a look rotation has no natural sideways direction.
    for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{0.3f, -0.2f, 0.9f}, Vec3{0, 1, 0}}) {
        Vec3 f = Quat::lookRotation(dir) * Vec3::forward();
        Vec3 n = dir.normalized();
        EXPECT_NEAR(dot(f, n), 1.0f, 1e-5) << dir.x << " " << dir.y << " " << dir.z;
    }
}

TEST(AnimatorTerms, StateNameTestTakesTheOwnNameOrTheLayerPath) {
    EXPECT_TRUE(stateNameMatches("BaseLayer", "Hide", "Hide"));
    EXPECT_TRUE(stateNameMatches("BaseLayer", "Hide", "BaseLayer.Hide"));
    EXPECT_FALSE(stateNameMatches("BaseLayer", "Hide", "Other.Hide"));
    EXPECT_FALSE(stateNameMatches("BaseLayer", "Hide", "hide"));
    // The layer and state names run together without the dot are refused, so the separator is part
    // of the match.
    EXPECT_FALSE(stateNameMatches("BaseLayer", "Hide", "BaseLayerHide"));
}

TEST(AnimatorTerms, CycleIndexAndFractionSplitNormalisedTime) {
    // 2.75 is two finished cycles and three quarters of the third.
    EXPECT_EQ(cycleIndex(2.75f), 2);
    EXPECT_FLOAT_EQ(cycleFraction(2.75f), 0.75f);
    EXPECT_EQ(cycleIndex(0.4f), 0);
}

TEST(Weapon, TextNamesAreThePreferenceKeys) {
    EXPECT_EQ(weaponName(weapon::NewGun_semi), "NewGun_semi");
    EXPECT_EQ(weaponName(weapon::Helicoper), "Helicoper");
    EXPECT_EQ(static_cast<int>(weapon::Grenade), 5);
    // A value without a name gives an empty text instead of failing.
    EXPECT_EQ(weaponName(static_cast<weapon>(9)), "");
}

}  // namespace
}  // namespace rs
