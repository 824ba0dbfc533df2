/*
 * Polls two virtual buttons: a "Reboot" press loads scene 0, while the "Aiming" state rewrites
 * both mouse-look sensitivities at every physics tick, replacing whatever was set there.
 */
#include "character/HoteKey.h"

#include "character/PhysicsFirstPersonController.h"
#include "core/input.h"
#include "core/scene.h"

namespace rs {

void HoteKey::onStarted() {
    controller = component<PhysicsFirstPersonController>();
}

void HoteKey::frameTick() {
    if (input::buttonPressed("Reboot")) scenes::load(0);
}

void HoteKey::physicsTick() {
    if (!controller) return;
    float s = input::button("Aiming") ? kAimingSensitivity : kSensitivity;
    controller->mouseLook.XSensitivity = s;
    controller->mouseLook.YSensitivity = s;
}

}  // namespace rs
