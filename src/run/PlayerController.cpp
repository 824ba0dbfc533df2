/*
 * Moves the player by tween, passes strikes on to the game controller, and shakes the view. A
 * shake switches both look components off, and its completion switches them on again through
 * resetLook. The start hook finds those components; either may be absent, so each use tests for
 * null.
 */
#include "run/PlayerController.h"

#include "core/tween.h"
#include "run/GameController.h"
#include "run/TouchLookDrag.h"
#include "run/TouchLookTurn.h"

namespace rs {

Ref<PlayerController> PlayerController::instance;

void PlayerController::onCreated() {
    instance = this;
}

void PlayerController::onStarted() {
    lookUpdate = component<TouchLookDrag>();
    lookPitchYaw = component<TouchLookTurn>();
}

void PlayerController::Move(Vec3 target, std::function<void()> done) {
    tween::moveTo(object(), target, 1.0f).then(std::move(done));
}

void PlayerController::Hit(float health) {
    GameController::instance->reduceHealth(health);
}

void PlayerController::ShakeCamera() {
    // Touch input would fight the shake for the rotation.
    if (lookPitchYaw) lookPitchYaw->setEnabled(false);
    if (lookUpdate) lookUpdate->setEnabled(false);
    // The captured Ref is tested when the shake ends, so a player destroyed meanwhile is not
    // touched.
    tween::shakeRotation(object(), 0.1f, {1, 1, 1}, 1, 10, true)
        .then([self = Ref<PlayerController>(this)] {
            if (self) self->resetLook();
        });
}

void PlayerController::resetLook() {
    if (lookPitchYaw) lookPitchYaw->setEnabled(true);
    if (lookUpdate) lookUpdate->setEnabled(true);
}

}  // namespace rs
