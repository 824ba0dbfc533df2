#include "character/SniperScope.h"

#include "character/PlayerBehaviorListener.h"

namespace rs {

// Late, so the behaviour the listener settled on this frame is the one shown.
void SniperScope::lateFrameTick() {
    Object* shown = overlay.get();
    if (!shown || !listener) return;
    bool up = isAimingBehavior(listener->CurrentBehavior);
    if (shown->isActive() != up) shown->setActive(up);
}

void SniperScope::onDisabled() {
    if (Object* shown = overlay.get()) shown->setActive(false);
}

}  // namespace rs
