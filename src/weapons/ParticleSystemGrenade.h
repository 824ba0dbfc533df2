#pragma once
// The grenade launcher's spawner: each second action copies the grenade template to the
// muzzle marker and gives it one impulse along the marker's forward axis.
#include "core/fields.h"
#include "core/object.h"
#include "core/physics.h"
#include "weapons/ParticleSystemControlBase.h"

namespace rs {

class ParticleSystemGrenade : public ParticleSystemControlBase {
public:
    Ref<Object> newPositionEndGun;  // launch marker: position, rotation, forward axis
    Template Grenade;               // the projectile; carries a rigid body
    Ref<RigidBody> rbNewGrenade;    // of the last projectile
    bool createdGrenade = false;    // true only while a launch runs; left true it blocks them
    float deltaForce = 0.01f;       // impulse scale

    void ParticleSystemAction() override;
    Object* lastGrenade() const { return newGrenade.get(); }

    static void fields(FieldList<ParticleSystemGrenade>& f) {
        baseFields(f);
        RS_FIELD(f, newPositionEndGun, Need::Required);
        RS_FIELD(f, Grenade, Need::Required);
        RS_FIELD(f, createdGrenade);
        RS_FIELD(f, deltaForce);
        RS_OPERATION(f, ParticleSystemAction);
    }

protected:
    Ref<Object> newGrenade;  // the last projectile
};

}  // namespace rs
