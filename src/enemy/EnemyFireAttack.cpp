#include "enemy/EnemyFireAttack.h"

#include "character/Health.h"
#include "core/tags.h"

namespace rs {

void EnemyFireAttack::onOwnParticleHit(Object& hitObject) {
    if (hitObject.tag != tags::Player) return;
    if (Health* h = hitObject.componentInParent<Health>()) h->SetDamage(Damage);
}

}  // namespace rs
