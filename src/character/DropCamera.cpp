#include "character/DropCamera.h"

#include "character/ChangingGun.h"
#include "character/Health.h"
#include "core/input.h"

namespace rs {

void DropCamera::frameTick() {
    if (!playerHealth || playerHealth->health > 0) return;
    // A dead player has nothing to steer. Asked again every frame, so a pause's Continue does
    // not bring the controls back; the next scene shows its own.
    input::showThumbControls(false);
    if (playerCurrentGun)
        if (Object* gun = playerCurrentGun->CurrentAnimator.gameObjForAnimator.get())
            gun->setActive(false);
    if (colliderCamera) colliderCamera->trigger = false;
    if (rbCamera) {
        rbCamera->kinematic = false;
        rbCamera->useGravity = true;
    }
}

}  // namespace rs
