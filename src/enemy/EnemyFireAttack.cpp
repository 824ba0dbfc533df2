#include "enemy/EnemyFireAttack.h"

#include "core/damage.h"
#include "core/tags.h"

namespace rs {

void EnemyFireAttack::onOwnParticleHit(Object& hitObject) {
    if (hitObject.tag != tags::Player) return;
    // Burnt from where the fire leaves the enemy, so that the player's HUD can point to it.
    if (Damageable* h = hitObject.componentInParent<Damageable>())
        h->SetDamageFrom(Damage, object().position());
}

}  // namespace rs
