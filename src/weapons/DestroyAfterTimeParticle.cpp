/*
 * Schedules the removal once, at start, and needs no tick of its own.
 */
#include "weapons/DestroyAfterTimeParticle.h"

#include "core/scene.h"

namespace rs {

void DestroyAfterTimeParticle::onStarted() {
    destroyAfter(object(), timeToDestroy);
}

}  // namespace rs
