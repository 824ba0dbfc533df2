// The death camera: the weapon in hand disappears and the camera falls as a solid body.
#include "character/DropCamera.h"

#include <gtest/gtest.h>

#include "PlayerScene.h"

namespace rs {
namespace {

TEST(DropCamera, AtNoHealthTheWeaponGoesAndTheCameraFallsToTheGround) {
    test::PlayerFixture f;
    ASSERT_TRUE(f.load());
    f.t.seconds(0.3);
    Object& camera = f.controller->cam->object();
    float eye = camera.position().y;
    f.t.seconds(0.5);
    EXPECT_NEAR(camera.position().y, eye, 0.01f) << "alive: the camera rides along";
    f.health->SetDamage(100);
    f.t.frames(1);
    EXPECT_FALSE(f.gun("gunA").isActive());
    auto* body = camera.component<RigidBody>();
    EXPECT_FALSE(body->kinematic);
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(camera.component<SphereCollider>()->trigger);
    f.t.seconds(3);
    EXPECT_LT(camera.position().y, 0.5f) << "lies on the ground";
    EXPECT_GT(camera.position().y, 0.0f) << "and not through it";
}

}  // namespace
}  // namespace rs
