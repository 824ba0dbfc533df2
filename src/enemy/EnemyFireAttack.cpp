#include "enemy/EnemyFireAttack.h"

#include "core/damage.h"
#include "core/tags.h"

namespace rs {

void EnemyFireAttack::onOwnParticleHit(Object& hitObject) {
    if (hitObject.tag != tags::Player) return;
    if (Damageable* h = hitObject.componentInParent<Damageable>()) h->SetDamage(Damage);
}

}  // namespace rs
