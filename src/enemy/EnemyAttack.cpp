#include "enemy/EnemyAttack.h"

#include "character/Health.h"
#include "core/physics.h"
#include "core/tags.h"
#include "enemy/EnemyHealth.h"

namespace rs {

void EnemyAttack::fields(FieldList<EnemyAttack>& f) {
    RS_FIELD(f, Damage);
    RS_FIELD(f, Enemyhealth, Need::Required);
}

void EnemyAttack::onTriggerEntered(Collider& other) {
    Object& o = other.object();
    if (o.tag != tags::Player || !Enemyhealth || Enemyhealth->health <= 0) return;
    if (Health* h = o.componentInParent<Health>()) h->SetDamage(Damage);
}

}  // namespace rs
