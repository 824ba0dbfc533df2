#include "props/OpenDoor.h"

#include "core/physics.h"
#include "core/tags.h"

namespace rs {

namespace {
// An exit reported by a frame tick (a collider disabled) is followed by a physics tick, then
// the step that reports a collider swapped in: the second tick after the exit comes after it.
constexpr int kTicksBeforeClosing = 2;
}  // namespace

void OpenDoor::onTriggerEntered(Collider& other) {
    if (other.object().tag != tags::Player) return;
    bool wasOpen = playerColliders > 0 || ticksToClose > 0;
    ++playerColliders;
    ticksToClose = 0;
    if (!wasOpen) pull("Open");
}

void OpenDoor::onTriggerExited(Collider& other) {
    if (other.object().tag != tags::Player || playerColliders == 0) return;
    if (--playerColliders == 0) ticksToClose = kTicksBeforeClosing;
}

void OpenDoor::physicsTick() {
    if (ticksToClose > 0 && --ticksToClose == 0) pull("Close");
}

void OpenDoor::onDisabled() {
    playerColliders = 0;
    ticksToClose = 0;
}

void OpenDoor::pull(const char* trigger) {
    if (animDoor) animDoor->setTrigger(trigger);
}

}  // namespace rs
