#pragma once
// A free-roam enemy's fire: on the particle system whose particles hurt the player, each
// particle that strikes a "Player" object takes `Damage` from its health. The enemy's own
// health is not asked: flames still in flight after its death still burn. The health is the
// struck object's or its nearest ancestor's; a "Player" object with none is left alone.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class EnemyFireAttack : public Component {
public:
    int Damage = 10;  // taken from the player's health per particle hit

    static void fields(FieldList<EnemyFireAttack>& f) { RS_FIELD(f, Damage); }

    void onOwnParticleHit(Object& hitObject) override;
};

}  // namespace rs
