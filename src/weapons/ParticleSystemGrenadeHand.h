#pragma once
// The hand's grenade spawner: launches exactly as the grenade launcher's does.
#include "core/fields.h"
#include "weapons/ParticleSystemGrenade.h"

namespace rs {

class ParticleSystemGrenadeHand : public ParticleSystemGrenade {
public:
    static void fields(FieldList<ParticleSystemGrenadeHand>& f) {
        baseFields(f);
        RS_FIELD(f, newPositionEndGun, Need::Required);
        RS_FIELD(f, Grenade, Need::Required);
        RS_FIELD(f, createdGrenade);
        RS_FIELD(f, deltaForce);
        RS_OPERATION(f, ParticleSystemAction);
    }
};

}  // namespace rs
