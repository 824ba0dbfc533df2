/*
 * Bobs the kit through PickupMotion and, at the touch of a hurt player, restores health, plays the
 * chime and destroys the kit.
 */
#include "props/FirstAidKit.h"

#include "character/Health.h"
#include "core/physics.h"
#include "core/scene.h"
#include "core/tags.h"
#include "core/time.h"
#include "props/PickupMotion.h"

namespace rs {

void FirstAidKit::onStarted() {
    startY = object().position().y;
}

void FirstAidKit::physicsTick() {
    PickupMotion::step(object(), posY, startY, Up, Down, physicsStep());
}

void FirstAidKit::onTriggerEntered(Collider& other) {
    Object& player = other.object();
    if (player.tag != tags::Player) return;
    Health* vitals = player.componentInParent<Health>();
    // At 99 health the kit is spent on one point; at 100 it is kept.
    if (!vitals || vitals->health >= kFullHealth) return;
    vitals->health = kFullHealth;
    if (SoundSource* s = sound.get()) s->play();
    destroy(object());
}

}  // namespace rs
