/*
 * Sums physics steps from zero at start; on an object without a light it just keeps counting.
 */
#include "weapons/ExplosionFlash.h"

#include "core/time.h"

namespace rs {

void ExplosionFlash::onStarted() {
    timer = 0;
    ligth = Ref<Light>(component<Light>());
}

void ExplosionFlash::physicsTick() {
    timer += physicsStep();
    if (timer >= timeLife && ligth) ligth->setEnabled(false);
}

}  // namespace rs
