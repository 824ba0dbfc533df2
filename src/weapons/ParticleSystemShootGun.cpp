/*
 * Both marker positions are read anew each tick, so the line follows them.
 */
#include "weapons/ParticleSystemShootGun.h"

#include "core/render.h"

namespace rs {

void ParticleSystemShootGun::physicsTick() {
    debug::line(newPositionBuh->position(), movePositionBuh->position(), {0, 1, 0, 1});
}

}  // namespace rs
