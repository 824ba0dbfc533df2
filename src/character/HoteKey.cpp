/*
 * Reads the restart button once a frame and rewrites the controller's look sensitivities at each
 * physics tick, so values set on them elsewhere last only until the next one.
 */
#include "character/HoteKey.h"

#include "character/Health.h"
#include "character/LeavePanel.h"
#include "character/PhysicsFirstPersonController.h"
#include "core/input.h"
#include "core/scene.h"
#include "core/time.h"

namespace rs {

void HoteKey::onStarted() {
    controller = component<PhysicsFirstPersonController>();
    health = component<Health>();
}

void HoteKey::frameTick() {
    if (input::buttonPressed("Reboot")) Reboot();
}

void HoteKey::Reboot() {
    LeavePanel* ask = leaveConfirm.get();
    const Health* h = health.get();
    // Without a panel or a Health the menu loads at once.
    if (ask && h && h->alive()) return ask->Ask();
    // A dead player's end panel may have stopped time; the menu runs at full speed.
    setTimeScale(1);
    scenes::load(0);
}

void HoteKey::physicsTick() {
    if (!controller) return;
    // An axis move of 10 turns 5 degrees while aiming, 20 otherwise.
    float s = input::button("Aiming") ? kAimingSensitivity : kSensitivity;
    controller->mouseLook.XSensitivity = s;
    controller->mouseLook.YSensitivity = s;
}

}  // namespace rs
