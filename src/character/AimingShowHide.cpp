/*
 * Each physics tick compares the listener's current behaviour with the remembered state and calls
 * setActive only when the two disagree, so a steady aim causes one call, not one per tick.
 */
#include "character/AimingShowHide.h"

#include "character/PlayerBehaviorListener.h"

namespace rs {

void AimingShowHide::onStarted() {
    listener = component<PlayerBehaviorListener>();
}

void AimingShowHide::physicsTick() {
    Object* shown = Aiming.get();
    if (!listener || !shown) return;
    bool aimingNow = isAimingBehavior(listener->CurrentBehavior);
    if (Actived && aimingNow) {
        shown->setActive(false);
        Actived = false;
    } else if (!Actived && !aimingNow) {
        shown->setActive(true);
        Actived = true;
    }
}

}  // namespace rs
