/*
 * Turns the player's trigger entries and exits into one flag; colliders of other objects leave it
 * unchanged.
 */
#include "enemy/EnemyAttackDetection.h"

#include "core/physics.h"
#include "core/tags.h"

namespace rs {

void EnemyAttackDetection::onTriggerEntered(Collider& other) {
    if (other.object().tag == tags::Player) attack = true;
}

void EnemyAttackDetection::onTriggerExited(Collider& other) {
    if (other.object().tag == tags::Player) attack = false;
}

}  // namespace rs
