#include "character/AimingShowHide.h"

#include "character/PlayerBehaviorListener.h"

namespace rs {

namespace {
bool aiming(PlayerBehavior b) {
    return b == PlayerBehavior::Aiming || b == PlayerBehavior::AimingShot ||
           b == PlayerBehavior::AimingWalk;
}
}  // namespace

void AimingShowHide::onStarted() {
    listener = component<PlayerBehaviorListener>();
}

void AimingShowHide::physicsTick() {
    Object* shown = Aiming.get();
    if (!listener || !shown) return;
    bool aimingNow = aiming(listener->CurrentBehavior);
    if (Actived && aimingNow) {
        shown->setActive(false);
        Actived = false;
    } else if (!Actived && !aimingNow) {
        shown->setActive(true);
        Actived = true;
    }
}

}  // namespace rs
