#pragma once
// One damageable part of a free-roam enemy (a collider tagged "HitedEnemy"): every hit costs
// the enemy the caller's amount plus this part's own, so a part with a larger `damage` (the
// head) makes every weapon deal more there, and tells the AI it was hit.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class EnemyHealth;
class EnemyAI;

class EnemyDamage : public Component {
public:
    int damage = 1;  // added to every hit this part receives
    Ref<EnemyHealth> Health;
    Ref<EnemyAI> enemyAI;

    static void fields(FieldList<EnemyDamage>& f);

    void SetDamage(int bulletdamage);
    void SetDamage() { SetDamage(0); }
};

}  // namespace rs
