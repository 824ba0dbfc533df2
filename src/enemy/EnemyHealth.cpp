/*
 * Switches off the linked colliders of the list, leaving `health` untouched.
 */
#include "enemy/EnemyHealth.h"

namespace rs {

void EnemyHealth::DeactivateCollider() {
    for (Ref<Collider>& c : colliderList)
        if (c) c->setEnabled(false);
}

}  // namespace rs
