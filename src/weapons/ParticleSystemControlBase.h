#pragma once
// A free-roam weapon's spawner: the gun action timing plays its muzzle effect at the first
// action and calls ParticleSystemAction() at the second (a shell ejected, a grenade launched).
// The base is never placed on its own; scene data names one of the subclasses.
#include "core/fields.h"
#include "core/object.h"
#include "core/particles.h"

namespace rs {

class ParticleSystemControlBase : public Component {
public:
    bool EnableParticleSystem = false;  // whether the first action plays PartSystem
    Ref<ParticleSystem> PartSystem;     // the muzzle effect

    void PlayParticleSystem();
    virtual void ParticleSystemAction() = 0;

protected:
    template <class T>
    static void baseFields(FieldList<T>& f) {
        RS_FIELD(f, EnableParticleSystem);
        RS_FIELD(f, PartSystem);
    }
};

}  // namespace rs
