#include "weapons/GrenadeHand.h"

#include "core/scene.h"
#include "core/time.h"
#include "weapons/Explosion.h"

namespace rs {

namespace {
constexpr float kSpinY = 30;   // degrees a second about the own up axis
constexpr float kSpinZ = 120;  // degrees a second about the own forward axis
}  // namespace

void GrenadeHand::physicsTick() {
    const float dt = physicsStep();
    timer += dt;
    if (timer >= timeWait) {
        ExecuteExplosion();
        destroyNow(object());
        return;
    }
    object().setLocalRotation(object().localRotation() * Quat::euler(0, kSpinY * dt, kSpinZ * dt));
}

void GrenadeHand::ExecuteExplosion() {
    explode(explosion, object().position(), radius, explosionForce, noiseRadius);
}

void GrenadeHand::PlayPartSysExplosion() {
    playExplosionEffect(explosion, object().position());
}

}  // namespace rs
