/*
 * Splits a hit into a flag for the AI and a loss of health.
 */
#include "enemy/EnemyDamage.h"

#include "enemy/EnemyAI.h"
#include "enemy/EnemyHealth.h"

namespace rs {

void EnemyDamage::fields(FieldList<EnemyDamage>& f) {
    RS_FIELD(f, damage);
    RS_FIELD(f, Health, Need::Required);
    RS_FIELD(f, enemyAI, Need::Required);
}

void EnemyDamage::SetDamage(int bulletdamage) {
    if (enemyAI) enemyAI->Hited = true;
    // A part with `damage` 1 hit for 20 costs 21. Each link is checked by itself, so one works
    // without the other.
    if (Health) Health->health -= damage + bulletdamage;
}

}  // namespace rs
