/*
 * Turns collisions into knock sounds, filtering by contact speed first and then by time since the
 * last knock.
 */
#include "weapons/BounceSound.h"

#include "core/time.h"

namespace rs {

void BounceSound::onStarted() {
    if (!sound) sound = component<SoundSource>();
}

void BounceSound::onCollisionEntered(const Collision& collision) {
    if (collision.relativeVelocity.length() < minSpeed) return;
    double now = gameTime();
    if (now - lastKnock_ < minInterval) return;
    // Rejected contacts leave this time alone, so constant touching cannot postpone the next
    // knock.
    lastKnock_ = now;
    if (SoundSource* s = sound.get()) s->play();
}

}  // namespace rs
