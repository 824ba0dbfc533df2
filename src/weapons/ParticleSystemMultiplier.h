#pragma once
// On the explosion effect: plays the explosion sound and restarts every particle system of
// the effect scaled by one factor (size and speed by it, lifetime by the halfway point
// between it and 1).
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class ParticleSystemMultiplier : public Component {
public:
    float multiplier = 1;
    Ref<SoundSource> soundExplosion;

    void ExecPartSystem();

    static void fields(FieldList<ParticleSystemMultiplier>& f) {
        RS_FIELD(f, multiplier);
        RS_FIELD(f, soundExplosion, Need::Required);
        RS_OPERATION(f, ExecPartSystem);
    }
};

}  // namespace rs
