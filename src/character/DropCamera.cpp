#include "character/DropCamera.h"

#include "character/ChangingGun.h"
#include "character/Health.h"

namespace rs {

void DropCamera::frameTick() {
    if (!playerHealth || playerHealth->health > 0) return;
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
