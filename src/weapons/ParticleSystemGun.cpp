/*
 * Spawns a shell on each action and gives it a single impulse along the line between the two
 * markers.
 */
#include "weapons/ParticleSystemGun.h"

#include "core/scene.h"

namespace rs {

void ParticleSystemGun::onStarted() {
    if (newBush) rbNewBush = Ref<RigidBody>(newBush.object->component<RigidBody>());
}

void ParticleSystemGun::ParticleSystemAction() {
    Object& copy = spawn(newBush);
    bushClone = Ref<Object>(&copy);
    rbNewBush = Ref<RigidBody>(copy.component<RigidBody>());
    createdNewBush = true;
    forceIsApplid = false;
    if (!getNewPosition) {
        getNewPosition = true;
        copy.setPosition(newPositionBuh->position());
        copy.setRotation(newPositionBuh->rotation());
    }
    // The offset is not normalised, so the distance counts: markers 2 units apart with deltaForce
    // 0.01 give an impulse of 0.02.
    Vec3 push = (movePositionBuh->position() - newPositionBuh->position()) * deltaForce;
    if (rbNewBush) rbNewBush->addForce(push, ForceMode::Impulse);
    forceIsApplid = true;
    getNewPosition = false;
}

}  // namespace rs
