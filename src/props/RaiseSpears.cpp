/*
 * Springs the trap at the player's touch, then lifts the spears a little each physics tick.
 */
#include "props/RaiseSpears.h"

#include "core/physics.h"
#include "core/tags.h"
#include "core/time.h"

namespace rs {

void RaiseSpears::onTriggerEntered(Collider& other) {
    if (other.object().tag != tags::Player) return;
    if (!raiseSpears)
        if (SoundSource* s = sound.get()) s->play();
    raiseSpears = true;
    // The flag is already set, so the spears rise even without a creature.
    if (!parazite) return;
    parazite->show = true;
    parazite->object().setActive(true);
}

void RaiseSpears::physicsTick() {
    if (!raiseSpears || !objSpears) return;
    Vec3 p = objSpears->position();
    if (p.y >= positionY) return;
    p.y += step * physicsStep();
    objSpears->setPosition(p);
}

}  // namespace rs
