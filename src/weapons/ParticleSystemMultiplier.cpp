/*
 * Scales the start values in place before each system is cleared and replayed: with multiplier 3,
 * size and speed triple and lifetime doubles.
 */
#include "weapons/ParticleSystemMultiplier.h"

#include "core/particles.h"

namespace rs {

void ParticleSystemMultiplier::ExecPartSystem() {
    soundExplosion->play();
    for (ParticleSystem* p : object().componentsInChildren<ParticleSystem>(true)) {
        p->startSizeMultiplier *= multiplier;
        p->startSpeedMultiplier *= multiplier;
        p->startLifetimeMultiplier *= (multiplier + 1) / 2;
        p->clear(false);
        p->play(false);
    }
}

}  // namespace rs
