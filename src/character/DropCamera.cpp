#include "character/DropCamera.h"

#include <algorithm>

#include "character/ChangingGun.h"
#include "character/Health.h"
#include "core/input.h"

namespace rs {

namespace {
// The blood overlay is opaque once health reaches 0 and would hide the fall: while dead it
// thins to a veil the ground shows through.
constexpr float kDeathVeil = 0.35f;  // opacity
}  // namespace

void DropCamera::frameTick() {
    if (!playerHealth || playerHealth->health > 0) return;
    // A dead player has nothing to steer. Asked again every frame, so a pause's Continue does
    // not bring the controls back; the next scene shows its own.
    input::showThumbControls(false);
    if (playerCurrentGun)
        if (Object* gun = playerCurrentGun->CurrentAnimator.gameObjForAnimator.get())
            gun->setActive(false);
    if (RawImage* blood = playerHealth->Blood.get())
        blood->color.a = std::min(blood->color.a, kDeathVeil);
    if (colliderCamera) colliderCamera->trigger = false;
    if (rbCamera) {
        rbCamera->kinematic = false;
        rbCamera->useGravity = true;
    }
}

}  // namespace rs
