/*
 * Turns trigger entry and exit into true and false calls on the linked crouch component, ignoring
 * objects with other tags.
 */
#include "character/EnterInTunnel.h"

#include "character/PlayerSitDown.h"
#include "core/tags.h"

namespace rs {

void EnterInTunnel::onTriggerEntered(Collider& other) {
    if (playerSitDown && other.object().tag == tags::Player) playerSitDown->ChangingInTunnel(true);
}

void EnterInTunnel::onTriggerExited(Collider& other) {
    if (playerSitDown && other.object().tag == tags::Player) playerSitDown->ChangingInTunnel(false);
}

}  // namespace rs
