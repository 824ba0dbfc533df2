#pragma once
// The shotgun's spawner: ejects its shells as a gun does, and draws the ejection line between
// its two markers as a green debug line every physics tick.
#include "core/fields.h"
#include "core/object.h"
#include "weapons/ParticleSystemGun.h"

namespace rs {

class ParticleSystemShootGun : public ParticleSystemGun {
public:
    Ref<Object> PatronMesh;     // scene data only
    bool SecondAction = false;  // scene data only

    void physicsTick() override;

    static void fields(FieldList<ParticleSystemShootGun>& f) {
        shellFields(f);
        RS_FIELD(f, getNewPosition);
        RS_FIELD(f, PatronMesh);
        RS_FIELD(f, SecondAction);
    }
};

}  // namespace rs
