#pragma once
// Crouching of the free-roam player ("SitDown" held): the body drops 0.28, the camera glides to
// the crouch mark at 4 units per second, and the crouching capsule and weapon collider replace
// the standing ones. Inside a tunnel the player stays down until leaving it. Phases, kept by
// two flags: standing (both clear), going down (SetPositionSit), crouched (both), going up
// (stateSitDown only).
#include "core/fields.h"
#include "core/object.h"
#include "core/physics.h"

namespace rs {

class Health;
class PhysicsFirstPersonController;

class PlayerSitDown : public Component {
public:
    static constexpr float kBodyDrop = 0.28f;    // units the player object moves down
    static constexpr float kCameraSpeed = 4.0f;  // units per second

    Ref<Object> cameraPlayer;
    Ref<Object> posSitDown;   // its height is the crouching camera height
    Ref<Object> posStandtUp;  // its height is the standing camera height
    Ref<Object> GunColUp;
    Ref<Object> GunColDown;
    Ref<CapsuleCollider> StandUp;
    Ref<CapsuleCollider> SitDown;

    static void fields(FieldList<PlayerSitDown>& f) {
        RS_FIELD(f, cameraPlayer);
        RS_FIELD(f, posSitDown);
        RS_FIELD(f, posStandtUp);
        RS_FIELD(f, GunColUp);
        RS_FIELD(f, GunColDown);
        RS_FIELD(f, StandUp);
        RS_FIELD(f, SitDown);
    }

    void onStarted() override;
    void frameTick() override;

    void ChangingInTunnel(bool tunnel) { inTunnel = tunnel; }
    bool insideTunnel() const { return inTunnel; }
    bool crouched() const { return stateSitDown; }
    bool crouchWanted() const { return SetPositionSit; }

private:
    void goingDown();
    void goingUp();
    void swap(bool down);

    bool inTunnel = false;
    bool stateSitDown = false;  // the camera reached the crouch height
    Vec3 playerVector;          // the camera position worked on this frame
    Ref<Health> playerHealth;
    Ref<PhysicsFirstPersonController> controller;
    bool SetPositionSit = false;  // crouching is wanted
};

}  // namespace rs
