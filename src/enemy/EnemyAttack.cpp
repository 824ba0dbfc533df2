#include "enemy/EnemyAttack.h"

#include "core/damage.h"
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
    // Struck from where the enemy stands, so that the player's HUD can point to it.
    if (Damageable* h = o.componentInParent<Damageable>())
        h->SetDamageFrom(Damage, Enemyhealth->object().position());
}

}  // namespace rs
