// Crouching on real physics: the body drop, the camera glide, the capsule swap, staying down
// inside a tunnel volume and standing up on leaving it.
#include "character/PlayerSitDown.h"

#include <gtest/gtest.h>

#include "PlayerScene.h"

namespace rs {
namespace {

struct SitTest : ::testing::Test {
    test::PlayerFixture f;
    CapsuleCollider* standing = nullptr;
    CapsuleCollider* crouching = nullptr;
    Object* camera = nullptr;
    // The 0.3 s let the body settle on the ground, so the heights the tests read first are resting
    // heights.
    void SetUp() override {
        ASSERT_TRUE(f.load());
        f.t.seconds(0.3);
        standing = f.player->component<CapsuleCollider>();
        crouching = f.player->find("CrouchCapsule")->component<CapsuleCollider>();
        camera = &f.controller->cam->object();
    }
    // Checks the controller's own capsule as well as both enabled flags, so a swap that is only
    // half done matches neither shape.
    bool crouchedShape() {
        return crouching->enabled() && !standing->enabled() &&
               f.controller->m_Capsule.get() == crouching;
    }
    bool standingShape() {
        return standing->enabled() && !crouching->enabled() &&
               f.controller->m_Capsule.get() == standing;
    }
};

TEST_F(SitTest, SitDownLowersBodyAndCameraAndSwapsTheCapsules) {
    float bodyY = f.player->position().y;
    f.press("SitDown");
    f.t.frames(1);
    // The drop is half the difference of the capsule heights, (2 - 1.44) / 2 = 0.28, which keeps
    // the lower end on the ground. It is complete after a single frame, while the camera and the
    // capsules are given half a second.
    EXPECT_NEAR(f.player->position().y, bodyY - 0.28f, 0.02f);
    EXPECT_TRUE(f.player->find("GunColDown")->isActive());
    EXPECT_FALSE(f.player->find("GunColUp")->isActive());
    f.t.seconds(0.5);
    EXPECT_TRUE(f.sit->crouched());
    EXPECT_TRUE(crouchedShape());
    // The mark is a child of the player and sinks with the body, so its height is read after the
    // drop. The camera may rest up to 4/60 + 0.01, about 0.077, away from it.
    float mark = f.player->find("SitMark")->position().y;
    EXPECT_NEAR(camera->position().y, mark, 4.0f / 60 + 0.01f);
    EXPECT_TRUE(f.controller->Grounded()) << "the crouching capsule still finds the ground";

    f.press("SitDown", false);
    f.t.seconds(0.5);
    EXPECT_FALSE(f.sit->crouched());
    EXPECT_TRUE(standingShape());
    EXPECT_NEAR(f.player->position().y, bodyY, 0.03f);
    EXPECT_NEAR(camera->position().y, f.player->find("StandMark")->position().y, 4.0f / 60 + 0.01f);
}

TEST_F(SitTest, InsideATunnelThePlayerStaysDownUntilLeavingIt) {
    f.press("SitDown");
    f.t.seconds(0.5);
    f.player->setPosition(f.player->position() + Vec3{30, 0, 0});  // into the tunnel volume
    f.t.seconds(0.1);
    ASSERT_TRUE(f.sit->insideTunnel());
    f.press("SitDown", false);
    // Twice the time that standing up is given in the open, so a delayed rise would show.
    f.t.seconds(1.0);
    EXPECT_TRUE(f.sit->crouched()) << "released inside the tunnel";
    EXPECT_TRUE(crouchedShape());

    // The volume ends at z 5, so a move of 10 clears it by more than the capsule's radius of 0.4.
    f.player->setPosition(f.player->position() + Vec3{0, 0, 10});  // out of the far end
    f.t.seconds(0.1);
    EXPECT_FALSE(f.sit->insideTunnel());
    // The wish to crouch goes within 0.1 s of leaving; the capsules are checked only after a
    // further half second.
    EXPECT_FALSE(f.sit->crouchWanted()) << "stands up at once";
    f.t.seconds(0.5);
    EXPECT_TRUE(standingShape());
}

TEST_F(SitTest, ADeadPlayerKeepsItsPosture) {
    f.press("SitDown");
    f.t.seconds(0.5);
    // Health is set directly, with no damage call, so the release that follows is ignored because
    // of the value alone.
    f.health->health = 0;
    f.press("SitDown", false);
    f.t.seconds(0.5);
    EXPECT_TRUE(f.sit->crouched());
}

}  // namespace
}  // namespace rs
