/*
 * Puts a timed blood effect at a hit; without a template the hit-marker sound is skipped too.
 */
#include "run/MovementKit.h"

#include "core/scene.h"

namespace rs {

void MovementKit::SpawnBloodEffect(Vec3 point, Vec3 normal) {
    if (!bloodEffect) return;
    Object& blood = spawn(bloodEffect, point, Quat::lookRotation(normal));
    destroyAfter(blood, 2.0f);
    if (hitMarkerSound) hitMarkerSound();
}

}  // namespace rs
