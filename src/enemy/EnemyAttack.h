#pragma once
// A free-roam enemy's strike: a trigger volume (a hand, a jaw) that hurts the player once per
// entry of the player's collider, so a volume that keeps touching deals nothing more until it
// has left and come back. A dead enemy's strikes deal nothing. The health is the struck
// collider's object's or its nearest ancestor's (the crouching capsule is a child of the body);
// a "Player" collider with none is left alone.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class EnemyHealth;

class EnemyAttack : public Component {
public:
    int Damage = 80;  // taken from the player's health per strike
    Ref<EnemyHealth> Enemyhealth;

    static void fields(FieldList<EnemyAttack>& f);

    void onTriggerEntered(Collider& other) override;
};

}  // namespace rs
