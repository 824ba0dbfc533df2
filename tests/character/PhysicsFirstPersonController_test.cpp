// The character controller on real physics: the walk speed, the dead stop, the target speed of
// combined input, the slope curve on a real ramp, jumps (refused while crouched or under a
// tunnel's roof, landing), the pitch clamp, the aiming sensitivity, the player's own multiplier
// and inversion, and the freeze of a dead player.
#include "character/PhysicsFirstPersonController.h"

#include <gtest/gtest.h>

#include "PlayerScene.h"
#include "character/LookSettings.h"
#include "character/MouseLook.h"
#include "core/prefs.h"

namespace rs {
namespace {

// Plays the controller through a loaded scene: a test sets named axes and buttons, steps frames or
// seconds, then reads the player's pose, the body and the controller's own state. An axis or
// button keeps its value until it is set again, so one-frame inputs are put back by hand. The
// fixture reloads the scene for every test and lets the player settle, because the checks assume a
// start on the ground. The slope curve and the rotation helpers are also tested without a scene,
// against worked angles.
struct ControllerTest : ::testing::Test {
    test::PlayerFixture f;
    void SetUp() override {
        ASSERT_TRUE(f.load());
        f.t.seconds(0.5);  // settle on the ground
    }
    RigidBody& body() { return *f.controller->body(); }
};

TEST_F(ControllerTest, ForwardInputReachesAboutEightUnitsASecondAndStopsDeadAfter) {
    ASSERT_TRUE(f.controller->Grounded());
    f.axis("Vertical", 1);
    // The run-up keeps acceleration out of the measurement. The distance covered in the following
    // full second is then numerically the speed.
    f.t.seconds(1.5);
    Vec3 from = f.player->position();
    f.t.seconds(1.0);
    Vec3 moved = f.player->position() - from;
    EXPECT_NEAR(moved.z, 8.0f, 0.6f) << "forward is +z";
    EXPECT_NEAR(moved.x, 0.0f, 0.05f);
    // speedCur holds the squared speed: 49 is 7 units a second squared, and a steady 8 gives 64.
    EXPECT_GT(f.controller->speedCur, 49.0f);

    f.axis("Vertical", 0);
    f.t.seconds(1.0);
    EXPECT_TRUE(body().isSleeping());
    Vec3 rest = f.player->position();
    f.t.seconds(0.5);
    // Exact equality is possible because a sleeping body is not integrated; a body that was merely
    // slow would drift by small amounts.
    EXPECT_EQ(f.player->position(), rest);
    EXPECT_EQ(f.controller->speedCur, 0.0f);
}

TEST_F(ControllerTest, StandingStillWithoutInputSleepsEveryTick) {
    for (int i = 0; i < 10; ++i) {
        f.t.frames(1);
        EXPECT_TRUE(body().isSleeping());
    }
}

TEST_F(ControllerTest, TargetSpeedFollowsTheInputForwardAndBackwardWinningOverStrafe) {
    // Forward gives 8, strafe and backward 4. The row {1, 1} shows forward overruling strafe. The
    // last row follows a forward row and still expects 8, so releasing the input does not pull the
    // target down to zero.
    struct Case {
        float x, y, speed;
    } cases[] = {{1, 0, 4}, {0, -1, 4}, {1, 1, 8}, {-1, -1, 4}, {0, 1, 8}, {0, 0, 8}};
    for (const Case& c : cases) {
        f.axis("Horizontal", c.x);
        f.axis("Vertical", c.y);
        f.t.frames(1);
        // Called directly so that the target is read right after an evaluation of these axes,
        // whether or not the frame contained a physics tick.
        f.controller->GetInput();
        EXPECT_EQ(f.controller->movementSettings.CurrentTargetSpeed, c.speed) << c.x << ", " << c.y;
    }
}

TEST(SlopeCurve, FullPushOnFlatAndDownhillNoneOnAWall) {
    MovementSettings m;
    struct Case {
        // Between 0 and 90 degrees the factor falls in a straight line, 1 - angle / 90: 30 gives
        // 2/3 and 45 gives 0.5. Outside that range it stays at the end values, 1 below and 0
        // above.
        float angle, factor;
    } cases[] = {{-90, 1}, {-30, 1}, {0, 1}, {30, 2.0f / 3}, {45, 0.5f}, {90, 0}, {120, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(m.SlopeCurveModifier.evaluate(c.angle), c.factor, 1e-5f) << c.angle;
}

TEST(SlopeCurve, OnARealRampTheGroundAngleWeakensUphillOnly) {
    test::PlayerFixture f;
    // The ramp's top face, 30 degrees up towards +z.
    ASSERT_TRUE(f.load(test::standingAt("[0, 1.9, 60]")));
    f.t.seconds(0.3);
    ASSERT_TRUE(f.controller->Grounded());
    Vec3 n = f.controller->groundNormal();
    // For a unit normal, y is the cosine of the tilt, so a 30 degree ramp reads about 0.866.
    EXPECT_NEAR(std::acos(n.y) * kRadToDeg, 30.0f, 1.0f);
    // A unit vector along the ramp face, (0, sin 30, cos 30). Its negation points downhill, where
    // the signed angle is about -30 and the curve is flat at 1, hence the exact comparison below.
    Vec3 uphill = Vec3{0, 0.5f, 0.866f};
    EXPECT_NEAR(f.controller->SlopeMultiplier(uphill), 2.0f / 3, 0.02f);
    EXPECT_EQ(f.controller->SlopeMultiplier(-uphill), 1.0f);
}

TEST_F(ControllerTest, AJumpLeavesTheGroundAndLandsAgain) {
    f.press("Jump");
    f.t.frames(1);
    f.press("Jump", false);
    f.t.seconds(0.1);
    EXPECT_TRUE(f.controller->Jumping());
    EXPECT_FALSE(f.controller->Grounded());
    // The standing height is about 1.0, as the landing check below confirms, so this asks for a
    // rise of more than 0.1.
    EXPECT_GT(f.player->position().y, 1.1f);
    f.t.seconds(1.0);
    EXPECT_FALSE(f.controller->Jumping()) << "landing clears the jump";
    EXPECT_TRUE(f.controller->Grounded());
    EXPECT_NEAR(f.player->position().y, 1.0f, 0.05f);
}

TEST_F(ControllerTest, AJumpRequestWhileCrouchingIsIgnored) {
    f.press("SitDown");
    f.t.seconds(0.5);
    // Without a confirmed crouch the refused jump would prove nothing.
    ASSERT_EQ(f.listener->PlayerPosition, PlayerBehavior::Sit);
    // Taken after the crouch has settled, so that lowering the body is not mistaken for movement
    // caused by the jump request.
    float y = f.player->position().y;
    f.press("Jump");
    f.t.frames(1);
    f.press("Jump", false);
    f.t.seconds(0.3);
    EXPECT_FALSE(f.controller->Jumping());
    EXPECT_NEAR(f.player->position().y, y, 0.02f);
}

TEST(ControllerInATunnel, AJumpIsRefusedStandingOrCrouched) {
    for (bool crouched : {false, true}) {
        SCOPED_TRACE(crouched ? "crouched, the button let go" : "standing");
        test::PlayerFixture in;
        ASSERT_TRUE(in.load(test::standingAt("[30, 1.0, 0]")));  // in the tunnel's volume
        in.press("SitDown", crouched);
        in.t.seconds(0.5);
        in.press("SitDown", false);
        in.t.seconds(0.1);
        ASSERT_TRUE(in.sit->insideTunnel());
        ASSERT_EQ(in.sit->crouched(), crouched);
        float y = in.player->position().y;
        in.press("Jump");
        in.t.frames(1);
        in.press("Jump", false);
        in.t.seconds(0.3);
        EXPECT_FALSE(in.controller->Jumping());
        EXPECT_NEAR(in.player->position().y, y, 0.02f) << "the head stays out of the roof";
    }
}

TEST_F(ControllerTest, PitchStaysWithinTheLimitsHoweverFarTheAxisIsPushed) {
    Object& camera = f.controller->cam->object();
    // The second push starts from the limit reached by the first, so the view has to cross the
    // whole range to the opposite one.
    for (float push : {500.0f, -500.0f}) {
        f.axis("Mouse Y", push);
        f.t.frames(30);
        Vec3 look = camera.forward();
        // Rounding can leave a unit vector's y slightly beyond 1, where asin returns NaN; the
        // clamp prevents that.
        float pitch = std::asin(std::clamp(look.y, -1.0f, 1.0f)) * kRadToDeg;
        EXPECT_LE(std::fabs(pitch), 90.01f) << push;
        EXPECT_GT(std::fabs(pitch), 89.0f) << push;
    }
}

TEST(MouseLook, ClampGoesThroughTheTangentOfTheHalfAngle) {
    MouseLook look;
    struct Case {
        float degrees, expected;
    } cases[] = {{30, 30}, {89, 89}, {120, 90}, {-150, -90}};
    for (const Case& c : cases) {
        Quat q = look.ClampRotationAroundXAxis(Quat::euler(c.degrees, 0, 0));
        // Undoes the half-angle form: x / w is tan(angle / 2). An input of 120 is cut to 90, which
        // leaves x = tan 45 = 1.
        float angle = 2 * std::atan(q.x / q.w) * kRadToDeg;
        EXPECT_NEAR(angle, c.expected, 0.01f) << c.degrees;
        // The result is scaled to w = 1 and not normalized; at 90 degrees its length is about
        // 1.41.
        EXPECT_EQ(q.w, 1.0f);
    }
}

TEST(MouseLook, SmoothingInterpolatesSphericallyTowardsTheTarget) {
    Quat a = Quat::identity(), b = Quat::euler(0, 90, 0);
    EXPECT_NEAR(angleBetween(slerpRotation(a, b, 0.5f), a), 45.0f, 0.01f);
    // With t held to 1 the result is b itself; extrapolating would have turned on to 180 degrees.
    EXPECT_NEAR(angleBetween(slerpRotation(a, b, 2.0f), b), 0.0f, 0.01f) << "t is clamped";
}

TEST_F(ControllerTest, AimingTurnsTheViewFourTimesSlower) {
    auto yawAfterOneFrame = [&](bool aiming) {
        f.press("Aiming", aiming);
        // Gives the aiming state time to take effect before the yaw is sampled.
        f.t.seconds(0.1);
        float before = f.player->eulerAngles().y;
        f.axis("Mouse X", 1);
        f.t.frames(1);
        f.axis("Mouse X", 0);
        float turned = f.player->eulerAngles().y - before;
        // Yaw wraps at 360: from 359 to 1 the difference is -358, and adding 360 gives the real
        // turn of 2.
        return turned < -180 ? turned + 360 : turned;
    };
    EXPECT_NEAR(yawAfterOneFrame(false), 2.0f, 0.01f);
    EXPECT_NEAR(yawAfterOneFrame(true), 0.5f, 0.01f);
}

// The player's stored multiplier rides on the tuned sensitivity, aiming or not; the inverted
// look turns the pitch the other way; a stored value out of range reads as its limit.
TEST_F(ControllerTest, ThePlayersStoredSensitivityAndInversionScaleTheLook) {
    Object& camera = f.controller->cam->object();
    auto turnOneFrame = [&](bool aiming) {
        f.press("Aiming", aiming);
        f.t.seconds(0.1);
        float yaw = f.player->eulerAngles().y;
        float pitch = std::asin(std::clamp(camera.forward().y, -1.0f, 1.0f)) * kRadToDeg;
        f.axis("Mouse X", 1);
        f.axis("Mouse Y", 1);
        f.t.frames(1);
        f.axis("Mouse X", 0);
        f.axis("Mouse Y", 0);
        float turned = f.player->eulerAngles().y - yaw;
        float raised = std::asin(std::clamp(camera.forward().y, -1.0f, 1.0f)) * kRadToDeg - pitch;
        return std::pair{turned < -180 ? turned + 360 : turned, raised};
    };
    // The settings are read from the store when a look starts; here the stored values change
    // under a running scene, so they are read again by hand.
    prefs::set("LookSensitivity", 150);
    look::reload();
    // The stored value is a percentage: 150 turns the base 2 degrees into 3, and the aimed 0.5
    // into 0.75.
    EXPECT_NEAR(turnOneFrame(false).first, 3.0f, 0.01f);
    EXPECT_NEAR(turnOneFrame(true).first, 0.75f, 0.01f);
    float up = turnOneFrame(false).second;
    EXPECT_GT(up, 2.5f) << "Mouse Y up raises the view";
    prefs::set("InvertLook", 1);
    look::reload();
    // Compared with the turn measured above rather than a constant, so only the sign may differ.
    EXPECT_NEAR(turnOneFrame(false).second, -up, 0.05f) << "inverted, it lowers it";
    prefs::set("LookSensitivity", 100000);
    prefs::set("InvertLook", 0);
    look::reload();
    // The limit is 300 percent, so 2 degrees become 6.
    EXPECT_NEAR(turnOneFrame(false).first, 6.0f, 0.01f) << "held to three times";
}

// Turning the phone turns the view at the player's stored sensitivity, only where the device has
// a gyroscope and the player switched gyro aim on.
TEST(GyroAim, TheDevicesTurnTurnsTheViewOnlyWhereItHasAGyroscopeAndTheSettingIsOn) {
    struct Case {
        const char* name;
        bool gyroscope;
        int gyroAim;  // the stored setting; -1: never stored
        int sensitivity;
        float yaw, pitch;  // degrees the view turns for 10 to the left and 4 up
    };
    const Case cases[] = {
        {"on at the tuned sensitivity", true, 1, 100, 10, 4},
        {"on at twice the sensitivity", true, 1, 200, 20, 8},
        {"off", true, 0, 100, 0, 0},
        {"off by default", true, -1, 100, 0, 0},
        {"on, but the device has no gyroscope", false, 1, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEngineOptions o;
        o.gyroscope = c.gyroscope;
        test::PlayerFixture f(o);
        if (c.gyroAim >= 0) prefs::set("GyroAim", c.gyroAim);
        prefs::set("LookSensitivity", c.sensitivity);
        ASSERT_TRUE(f.load());
        f.t.seconds(0.2);
        Object& camera = f.controller->cam->object();
        float yaw = f.player->eulerAngles().y;
        float pitch = std::asin(std::clamp(camera.forward().y, -1.0f, 1.0f)) * kRadToDeg;
        // Held in landscape, the phone turned to the right (alpha falls) and its top tipped
        // back (gamma falls).
        f.t.engine().input().setDeviceOrientation(50, 0, -30, 90);
        f.t.engine().input().setDeviceOrientation(40, 0, -34, 90);
        f.t.frames(1);
        float turned = f.player->eulerAngles().y - yaw;
        if (turned < -180) turned += 360;
        if (turned > 180) turned -= 360;
        float raised = std::asin(std::clamp(camera.forward().y, -1.0f, 1.0f)) * kRadToDeg - pitch;
        EXPECT_NEAR(turned, c.yaw, 0.05f);
        EXPECT_NEAR(raised, c.pitch, 0.05f);
    }
}

TEST_F(ControllerTest, ADeadPlayerNeitherTurnsNorMovesNorJumps) {
    // The falling camera would shove the body; this is about the controller alone.
    f.controller->cam->object().component<DropCamera>()->setEnabled(false);
    f.health->health = 0;
    Quat rotation = f.player->rotation();
    Vec3 position = f.player->position();
    f.axis("Mouse X", 10);
    f.axis("Vertical", 1);
    f.press("Jump");
    // Turn, walk and jump inputs are all held for the whole half second, so the freeze has to last
    // over many ticks.
    f.t.seconds(0.5);
    EXPECT_EQ(f.player->rotation(), rotation);
    EXPECT_NEAR(distance(f.player->position(), position), 0.0f, 0.01f);
    EXPECT_FALSE(f.controller->Jumping());
}

}  // namespace
}  // namespace rs
