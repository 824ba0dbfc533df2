/*
 * Turns the player's entry and exit into animator triggers and keeps no state of its own; without
 * an animator both do nothing.
 */
#include "props/OpenDoor.h"

#include "core/physics.h"
#include "core/tags.h"

namespace rs {

void OpenDoor::onTriggerEntered(Collider& other) {
    if (other.object().tag == tags::Player && animDoor) animDoor->setTrigger("Open");
}

void OpenDoor::onTriggerExited(Collider& other) {
    if (other.object().tag == tags::Player && animDoor) animDoor->setTrigger("Close");
}

}  // namespace rs
