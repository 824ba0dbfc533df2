/*
 * Compares the current cycle with the count of sounds played, so no cycle sounds twice.
 */
#include "character/SelectWeapon.h"

#include "character/EffectCycle.h"

namespace rs {

void SelectWeapon::onStarted() {
    animator = component<Animator>();
}

void SelectWeapon::physicsTick() {
    if (animator) playOn(animator->currentState(0));
}

void SelectWeapon::playOn(const StateReading& now) {
    if (!now.is(AnimationName)) {
        iterator = 0;
        return;
    }
    // In cycle 0 the count goes from 0 to 1, which next matches in cycle 1.
    if (iterator != effectCycle(now)) return;
    ++iterator;
    if (SoundSource* s = sound.get()) s->play();
}

}  // namespace rs
