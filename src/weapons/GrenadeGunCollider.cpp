/*
 * Sets off the shared blast at the object's position when it collides, then destroys the object.
 */
#include "weapons/GrenadeGunCollider.h"

#include "core/scene.h"
#include "weapons/Explosion.h"

namespace rs {

void GrenadeGunCollider::onCollisionEntered(const Collision&) {
    ExecuteExplosion();
    // Comes after the blast, which still reads this object's position.
    destroyNow(object());
}

void GrenadeGunCollider::ExecuteExplosion() {
    explode(explosion, object().position(), radius, explosionForce, noiseRadius);
}

void GrenadeGunCollider::PlayPartSysExplosion() {
    playExplosionEffect(explosion, object().position());
}

}  // namespace rs
