/*
 * Gathers the enemy component headers in one place, so that code filling a registry needs one call
 * and none of the types.
 */
#include "enemy/EnemyComponents.h"

#include "core/components.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyAnimationControl.h"
#include "enemy/EnemyAttack.h"
#include "enemy/EnemyAttackDetection.h"
#include "enemy/EnemyBehaviorControl.h"
#include "enemy/EnemyDamage.h"
#include "enemy/EnemyFireAttack.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyPlayPartEffect.h"
#include "enemy/EnemyPlaySound.h"

namespace rs {

// A new enemy component type needs its own line here. Each line passes just the class identifier,
// so a renamed class has to be checked against scene data that refers to it by name.
void registerEnemyComponents(ComponentRegistry& registry) {
    RS_REGISTER(registry, EnemyBehaviorControl);
    RS_REGISTER(registry, EnemyAnimationControl);
    RS_REGISTER(registry, EnemyAI);
    RS_REGISTER(registry, EnemyHealth);
    RS_REGISTER(registry, EnemyDamage);
    RS_REGISTER(registry, EnemyAttack);
    RS_REGISTER(registry, EnemyAttackDetection);
    RS_REGISTER(registry, EnemyFireAttack);
    RS_REGISTER(registry, EnemyPlayPartEffect);
    RS_REGISTER(registry, EnemyPlaySound);
}

}  // namespace rs
