/*
 * Plays the muzzle effect only when enabled; PartSystem may stay unset while EnableParticleSystem
 * is false.
 */
#include "weapons/ParticleSystemControlBase.h"

namespace rs {

void ParticleSystemControlBase::PlayParticleSystem() {
    if (EnableParticleSystem) PartSystem->play();
}

}  // namespace rs
