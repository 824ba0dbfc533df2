#include "character/PhysicsFirstPersonController.h"

#include <cmath>
#include <limits>

#include "character/Health.h"
#include "character/PlayerBehaviorListener.h"
#include "character/PlayerSitDown.h"
#include "core/input.h"
#include "core/time.h"

namespace rs {

namespace {

// The ground stick follows ground less steep than this, in degrees from up; anything steeper is
// a wall or a ledge, and the body leaves it with the speed it had.
constexpr float kStickSlope = 85.0f;
// Per second (core/physics.h). On the ground the body is braked so that it stops soon after the
// input does: at the 0.02 s step it loses half its speed in about 0.15 s. In the air nothing
// brakes it, so a jump or a fall keeps its momentum.
constexpr float kGroundDrag = 5;
constexpr float kAirDrag = 0;
// Units per second. A grounded body slower than this with no input and no jump is put to sleep,
// so it stops dead instead of creeping to rest.
constexpr float kSleepSpeed = 1;

Vec3 projectOnPlane(Vec3 v, Vec3 normal) {
    Vec3 n = normal.normalized();
    return v - n * dot(v, n);
}

// The clamp matters because rounding can carry the dot product just past 1, where acos returns
// NaN.
float angleFromUp(Vec3 normal) {
    float c = dot(normal.normalized(), Vec3::up());
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * kRadToDeg;
}

}  // namespace

void PhysicsFirstPersonController::onStarted() {
    m_RigidBody = component<RigidBody>();
    if (!m_Capsule) m_Capsule = component<CapsuleCollider>();
    if (cam) mouseLook.Init(object(), cam->object());
    playerHealth = component<Health>();
    PlayerPosition = component<PlayerBehaviorListener>();
    crouching = component<PlayerSitDown>();
}

bool PhysicsFirstPersonController::alive() const {
    return !playerHealth || playerHealth->health >= 1;
}

Vec3 PhysicsFirstPersonController::Velocity() const {
    return m_RigidBody ? m_RigidBody->velocity() : Vec3{};
}

void PhysicsFirstPersonController::frameTick() {
    if (!alive()) return;
    RotateView();
    bool sitting = PlayerPosition && PlayerPosition->PlayerPosition == PlayerBehavior::Sit;
    bool underRoof = crouching && crouching->insideTunnel();
    if (input::buttonPressed("Jump") && !m_Jump && !sitting && !underRoof) m_Jump = true;
}

void PhysicsFirstPersonController::RotateView() {
    if (std::fabs(timeScale()) < std::numeric_limits<float>::min()) return;
    if (!cam) return;
    float oldYaw = object().eulerAngles().y;
    mouseLook.LookRotation(object(), cam->object());
    if ((m_IsGrounded || advancedSettings.airControl) && m_RigidBody) {
        // If the yaw wraps from 359 to 1 the difference is -358, which rotates the velocity
        // exactly as +2 would.
        float turn = object().eulerAngles().y - oldYaw;
        // Momentum follows the turn; a body at rest is left asleep.
        if (turn != 0 && m_RigidBody->velocity() != Vec3{})
            m_RigidBody->setVelocity(Quat::axisAngle(Vec3::up(), turn) * m_RigidBody->velocity());
    }
}

std::optional<Hit> PhysicsFirstPersonController::castDown(float extra) const {
    if (!m_Capsule) return std::nullopt;
    float radius = m_Capsule->radius * (1.0f - advancedSettings.shellOffset);
    float length = m_Capsule->height / 2 - m_Capsule->radius + extra;
    Ray down{object().position(), {0, -1, 0}};
    // The sphere starts inside the player's own capsule: only other colliders are ground, and
    // leaving the player's own out of the sweep spares testing them every tick.
    std::optional<Hit> nearest;
    for (Hit& h : physics::sphereCastEvery(down, radius, length, physics::kEveryLayer,
                                           physics::Triggers::Ignore, &object())) {
        if (!nearest || h.distance < nearest->distance) nearest = h;
    }
    return nearest;
}

void PhysicsFirstPersonController::GroundCheck() {
    m_PreviouslyGrounded = m_IsGrounded;
    std::optional<Hit> hit = castDown(advancedSettings.groundCheckDistance);
    m_IsGrounded = hit.has_value();
    m_GroundContactNormal = hit ? hit->normal : Vec3::up();
    // Only the change from air to ground ends a jump. A probe that still touches the ground in the
    // tick after takeoff leaves m_Jumping set.
    if (!m_PreviouslyGrounded && m_IsGrounded && m_Jumping) m_Jumping = false;
}

Vec2 PhysicsFirstPersonController::GetInput() {
    Vec2 in{input::axis("Horizontal"), input::axis("Vertical")};
    MovementSettings& m = movementSettings;
    if (in.x == 0 && in.y == 0) return in;
    // Later tests win: on a diagonal the forward or backward speed replaces the strafe speed.
    // Without input the last target speed stays.
    if (in.x != 0) m.CurrentTargetSpeed = m.StrafeSpeed;
    if (in.y < 0) m.CurrentTargetSpeed = m.BackwardSpeed;
    if (in.y > 0) m.CurrentTargetSpeed = m.ForwardSpeed;
    return in;
}

float PhysicsFirstPersonController::SlopeMultiplier(Vec3 desired) const {
    float angle = angleFromUp(m_GroundContactNormal);
    if (desired.y < 0) angle = -angle;
    return movementSettings.SlopeCurveModifier.evaluate(angle);
}

void PhysicsFirstPersonController::drive(Vec2 in) {
    if ((in.x == 0 && in.y == 0) || !(advancedSettings.airControl || m_IsGrounded)) return;
    if (!cam) return;
    const Object& c = cam->object();
    Vec3 desired = c.forward() * in.y + c.right() * in.x;
    desired = projectOnPlane(desired, m_GroundContactNormal).normalized() *
              movementSettings.CurrentTargetSpeed;
    float target = movementSettings.CurrentTargetSpeed;
    // The push is all or nothing: at a target of 8 it is given while the squared speed is below
    // 64. The whole velocity counts, vertical part included.
    if (m_RigidBody->velocity().lengthSquared() < target * target)
        m_RigidBody->addForce(desired * SlopeMultiplier(desired), ForceMode::Impulse);
}

void PhysicsFirstPersonController::StickToGroundHelper() {
    std::optional<Hit> hit = castDown(advancedSettings.stickToGroundHelperDistance);
    if (hit && angleFromUp(hit->normal) < kStickSlope)
        m_RigidBody->setVelocity(projectOnPlane(m_RigidBody->velocity(), hit->normal));
}

void PhysicsFirstPersonController::physicsTick() {
    if (!alive() || !m_RigidBody) return;
    GroundCheck();
    Vec2 in = GetInput();
    speedCur = m_RigidBody->velocity().lengthSquared();
    drive(in);
    RigidBody& rb = *m_RigidBody;
    if (m_IsGrounded) {
        rb.drag = kGroundDrag;
        if (m_Jump) {
            rb.drag = kAirDrag;
            Vec3 v = rb.velocity();
            rb.setVelocity({v.x, 0, v.z});
            rb.addForce({0, movementSettings.JumpForce, 0}, ForceMode::Impulse);
            m_Jumping = true;
        } else if (!m_Jumping && in.x == 0 && in.y == 0 && rb.velocity().length() < kSleepSpeed) {
            rb.sleep();
        }
    } else {
        rb.drag = kAirDrag;
        if (m_PreviouslyGrounded && !m_Jumping) StickToGroundHelper();
    }
    m_Jump = false;
}

}  // namespace rs
