#pragma once
// The free-roam death camera: once health is gone the weapon in hand disappears and the
// camera, until then a kinematic body without gravity and a trigger volume, becomes a solid
// falling body that drops and rolls on the ground, and the thumb controls step aside. The
// blood overlay, opaque at no health, thins to a veil so that the fall is seen. Repeated every
// frame while dead.
#include "character/ChangingGun.h"
#include "character/Health.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/physics.h"

namespace rs {

class DropCamera : public Component {
public:
    Ref<RigidBody> rbCamera;
    Ref<Health> playerHealth;
    Ref<Collider> colliderCamera;
    Ref<ChangingGunSystem::ChangingGun> playerCurrentGun;

    static void fields(FieldList<DropCamera>& f) {
        RS_FIELD(f, rbCamera);
        RS_FIELD(f, playerHealth);
        RS_FIELD(f, colliderCamera);
        RS_FIELD(f, playerCurrentGun);
    }

    void frameTick() override;
};

}  // namespace rs
