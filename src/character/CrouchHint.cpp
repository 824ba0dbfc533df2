#include "character/CrouchHint.h"

#include "character/Health.h"
#include "character/PlayerSitDown.h"

namespace rs {

void CrouchHint::onStarted() {
    crouching = component<PlayerSitDown>();
    playerHealth = component<Health>();
}

bool CrouchHint::wanted() const {
    if (!crouching || (playerHealth && playerHealth->health < 1)) return false;
    return crouching->insideTunnel() && !crouching->crouchWanted();
}

// Late, so the crouch and the tunnel flag of this frame are the ones shown.
void CrouchHint::lateFrameTick() {
    Object* shown = hint.get();
    if (!shown) return;
    bool up = wanted();
    if (shown->isActive() != up) shown->setActive(up);
}

void CrouchHint::onDisabled() {
    if (Object* shown = hint.get()) shown->setActive(false);
}

}  // namespace rs
