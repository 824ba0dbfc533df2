/*
 * Each frame the button first moves the two flags on, then the flags pick the camera step to run.
 * A press counts only when fully standing and a release only when fully crouched, so a change of
 * mind mid-move waits for the end, and the body is never dropped or raised twice in a row.
 */
#include "character/PlayerSitDown.h"

#include "character/Health.h"
#include "character/PhysicsFirstPersonController.h"
#include "core/input.h"
#include "core/time.h"

namespace rs {

void PlayerSitDown::onStarted() {
    playerHealth = component<Health>();
    controller = component<PhysicsFirstPersonController>();
}

void PlayerSitDown::frameTick() {
    if (playerHealth && playerHealth->health < 1) return;
    if (!cameraPlayer) return;
    // Taken before the body moves; the camera steps write it back, changing only its height.
    playerVector = cameraPlayer->position();
    bool held = input::button("SitDown");
    if (held && !stateSitDown && !SetPositionSit) {
        SetPositionSit = true;
        object().setPosition(object().position() - Vec3{0, kBodyDrop, 0});
    }
    if (!held && !inTunnel && stateSitDown && SetPositionSit) {
        SetPositionSit = false;
        object().setPosition(object().position() + Vec3{0, kBodyDrop, 0});
    }
    if (SetPositionSit)
        goingDown();
    else if (stateSitDown)
        goingUp();
}

void PlayerSitDown::goingDown() {
    // The comparison uses the camera as it stood before this frame's move.
    if (posSitDown && cameraPlayer->position().y > posSitDown->position().y) {
        // At 0.02 s per frame this is 4 * 0.02 = 0.08 units.
        playerVector.y -= kCameraSpeed * frameDelta();
    } else {
        // Also reached every frame while the crouch is held, and at once without a posSitDown.
        stateSitDown = true;
        if (controller && SitDown) controller->m_Capsule = SitDown;
    }
    cameraPlayer->setPosition(playerVector);
    swap(true);
}

void PlayerSitDown::goingUp() {
    if (posStandtUp && cameraPlayer->position().y < posStandtUp->position().y) {
        playerVector.y += kCameraSpeed * frameDelta();
    } else {
        // With both flags clear, neither camera step runs until the next press.
        stateSitDown = false;
        if (controller && StandUp) controller->m_Capsule = StandUp;
    }
    cameraPlayer->setPosition(playerVector);
    swap(false);
}

void PlayerSitDown::swap(bool down) {
    if (GunColUp) GunColUp->setActive(!down);
    if (GunColDown) GunColDown->setActive(down);
    if (SitDown) SitDown->setEnabled(down);
    if (StandUp) StandUp->setEnabled(!down);
}

}  // namespace rs
