#pragma once
// The free-roam player's body: a capsule rigid body pushed by impulses towards the wanted
// speed along the ground, with a jump, a stick to slopes and a sleep when at rest. The view
// turns with the look axes. Everything stops while the player is dead (health below 1).
// Choices: the ground checks skip the player's own colliders (the cast starts inside the
// capsule); the slope curve is read at the ground's angle from up, taken negative when the
// wanted direction leads downhill, so flat ground and downward slopes push at full strength
// and a wall (90) not at all. No jump is taken inside a tunnel's volume (its low roof and its
// mouths): it would only knock the head and the view into the roof.
#include "character/MouseLook.h"
#include "core/curve.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/physics.h"
#include "core/render.h"

namespace rs {

class PlayerBehaviorListener;
class PlayerSitDown;
class Health;

struct MovementSettings {
    float ForwardSpeed = 8;             // units per second
    float BackwardSpeed = 4;            // units per second
    float StrafeSpeed = 4;              // units per second
    float RunMultiplier = 2;            // never read: running is a behaviour, not a speed
    std::string RunKey = "Left Shift";  // never read
    float JumpForce = 30;               // impulse, newton-seconds
    Curve SlopeCurveModifier{{{-90, 1}, {0, 1}, {90, 0}}};  // ground angle (degrees) -> factor
    float CurrentTargetSpeed = 8;

    static void fields(FieldList<MovementSettings>& f) {
        RS_FIELD(f, ForwardSpeed);
        RS_FIELD(f, BackwardSpeed);
        RS_FIELD(f, StrafeSpeed);
        RS_FIELD(f, RunMultiplier);
        RS_FIELD(f, RunKey);
        RS_FIELD(f, JumpForce);
        RS_FIELD(f, SlopeCurveModifier);
        RS_FIELD(f, CurrentTargetSpeed);
    }
};

struct AdvancedSettings {
    float groundCheckDistance = 0.01f;         // units below the capsule that still count
    float stickToGroundHelperDistance = 0.5f;  // units
    float slowDownRate = 20;                   // never read
    bool airControl = false;
    float shellOffset = 0;  // shrinks the cast sphere: radius * (1 - shellOffset)

    static void fields(FieldList<AdvancedSettings>& f) {
        RS_FIELD(f, groundCheckDistance);
        RS_FIELD(f, stickToGroundHelperDistance);
        RS_FIELD(f, slowDownRate);
        RS_FIELD(f, airControl);
        RS_FIELD(f, shellOffset);
    }
};

class PhysicsFirstPersonController : public Component {
public:
    float speedCur = 0;  // squared speed of the body, written each physics tick while alive
    Ref<Camera> cam;     // the first-person camera, a child of this object
    MovementSettings movementSettings;
    MouseLook mouseLook;
    AdvancedSettings advancedSettings;
    Ref<CapsuleCollider> m_Capsule;  // the ground checks' capsule; crouching swaps it

    static void fields(FieldList<PhysicsFirstPersonController>& f) {
        RS_FIELD(f, speedCur);
        RS_FIELD(f, cam);
        RS_FIELD(f, movementSettings);
        RS_FIELD(f, mouseLook);
        RS_FIELD(f, advancedSettings);
        RS_FIELD(f, m_Capsule);
    }

    void onStarted() override;
    void frameTick() override;
    void physicsTick() override;

    Vec3 Velocity() const;
    bool Grounded() const { return m_IsGrounded; }
    bool Jumping() const { return m_Jumping; }
    bool Running() const { return false; }
    bool jumpRequested() const { return m_Jump; }
    Vec3 groundNormal() const { return m_GroundContactNormal; }

    Vec2 GetInput();
    // The slope curve at the ground's angle, negative when `desired` leads downhill.
    float SlopeMultiplier(Vec3 desired) const;
    RigidBody* body() const { return m_RigidBody.get(); }

private:
    bool alive() const;
    void RotateView();
    void GroundCheck();
    void drive(Vec2 input);
    void StickToGroundHelper();
    std::optional<Hit> castDown(float extra) const;

    Ref<PlayerBehaviorListener> PlayerPosition;
    Ref<PlayerSitDown> crouching;  // knows whether the player is under a tunnel's roof
    Ref<Health> playerHealth;
    Ref<RigidBody> m_RigidBody;
    float m_YRotation = 0;  // never read
    Vec3 m_GroundContactNormal = Vec3::up();
    bool m_Jump = false;
    bool m_PreviouslyGrounded = false;
    bool m_Jumping = false;
    bool m_IsGrounded = false;
};

}  // namespace rs
