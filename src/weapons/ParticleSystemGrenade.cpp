/*
 * Copies the template to the marker, keeps handles to the copy and its body, then applies the
 * impulse; a copy without a rigid body still appears but gets no push.
 */
#include "weapons/ParticleSystemGrenade.h"

#include "core/scene.h"

namespace rs {

void ParticleSystemGrenade::ParticleSystemAction() {
    if (createdGrenade) return;
    Object& copy = spawn(Grenade, newPositionEndGun->position(), newPositionEndGun->rotation());
    newGrenade = Ref<Object>(&copy);
    rbNewGrenade = Ref<RigidBody>(copy.component<RigidBody>());
    createdGrenade = true;
    if (rbNewGrenade)
        rbNewGrenade->addForce(newPositionEndGun->forward() * deltaForce, ForceMode::Impulse);
    createdGrenade = false;
}

}  // namespace rs
