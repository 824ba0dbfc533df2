// The aiming overlay: shown for every current behaviour but the three aiming ones, switched
// only when that changes, so another component's switch in between is left standing.
#include "character/AimingShowHide.h"

#include <gtest/gtest.h>

#include "EffectScene.h"

namespace rs {
namespace {

using B = PlayerBehavior;

struct AimingShowHideTest : ::testing::Test {
    test::EffectFixture f;
    Object* crosshair = nullptr;

    void SetUp() override {
        test::EffectSceneOptions o;
        o.controller = test::effectController({{"Idle", 1, true}});
        o.objects = R"({"name": "Crosshair"},)";
        o.playerComponents = R"(, {"type": "AimingShowHide", "Aiming": "Crosshair"})";
        std::string error;
        ASSERT_TRUE(f.load(o, &error)) << error;
        crosshair = findObject("Crosshair");
    }
};

TEST_F(AimingShowHideTest, ShownOnlyWhileNotAiming) {
    for (int v = 0; v <= 13; ++v) {
        auto b = static_cast<B>(v);
        bool aiming = b == B::Aiming || b == B::AimingShot || b == B::AimingWalk;
        for (B before : {B::Walk, B::AimingWalk}) {
            f.listener->CurrentBehavior = before;
            f.t.frames(3);
            f.listener->CurrentBehavior = b;
            f.t.frames(3);
            EXPECT_EQ(crosshair->isActive(), !aiming)
                << "behaviour " << v << " after " << int(before);
        }
    }
}

TEST_F(AimingShowHideTest, OnlyAChangeOfAimingSwitchesTheOverlay) {
    f.listener->CurrentBehavior = B::Aiming;
    f.t.frames(3);
    crosshair->setActive(true);  // someone else shows it while aiming
    f.listener->CurrentBehavior = B::AimingWalk;
    f.t.frames(3);
    EXPECT_TRUE(crosshair->isActive());
    f.listener->CurrentBehavior = B::Walk;
    f.t.frames(3);
    EXPECT_TRUE(crosshair->isActive());
    f.listener->CurrentBehavior = B::AimingShot;
    f.t.frames(3);
    EXPECT_FALSE(crosshair->isActive());
}

}  // namespace
}  // namespace rs
