#pragma once
// The knife's blade: a trigger volume that hurts enemy parts (tag "HitedEnemy") through their
// EnemyDamage, live only during the first `percent` of each cycle of the listed knife
// animations. Each part is hurt once per entry into the volume. Choices: a knife animation
// that plays once is one cycle long, so the blade is not live again while the finished swing
// waits to be left; without a controller or animator the blade is never live, and a part
// without EnemyDamage takes nothing.
#include <vector>

#include "character/PlayerBehavior.h"
#include "core/animator.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/physics.h"

namespace rs {

class PlayerBehaviorControl;

class KnockWithKnife : public Component {
public:
    static constexpr int NumberBehavior = 2;

    Ref<Collider> knifeCollider;            // nothing reads it: the events come from this object
    int Damage = 1;                         // passed to EnemyDamage::SetDamage per hit
    bool Activate = false;                  // the blade can hurt now
    float percent = 0.5f;                   // cycle fraction (0-1) until which the blade is live
    Ref<PlayerBehaviorControl> plBehavior;  // the knife weapon's controller
    std::vector<PlBehavior> Behavior = std::vector<PlBehavior>(NumberBehavior);

    static void fields(FieldList<KnockWithKnife>& f);

    void physicsTick() override;
    void onTriggerEntered(Collider& other) override;

    void ActivateKnockKnife();
    void activateOn(const StateReading& now);  // the same on a given reading
};

}  // namespace rs
