#pragma once
// Carries a change of the enemy's behaviour to its animator: the trigger of the behaviour
// left is withdrawn and the new one's set, once per change, so a trigger the animator has not
// consumed by then never fires late. A behaviour without a row gives the empty trigger name.
#include <string_view>

#include "core/fields.h"
#include "core/object.h"
#include "enemy/EnemyBehavior.h"

namespace rs {

class EnemyBehaviorControl;

class EnemyAnimationControl : public Component {
public:
    EnemyBehaviorList currentBehavior = EnemyBehaviorList::None;  // whose trigger was set last
    EnemyBehaviorList nextBehavior = EnemyBehaviorList::None;     // read on this tick

    void onStarted() override;
    void physicsTick() override;

    std::string_view FindTriggerAnimation(EnemyBehaviorList behavior) const;
    void ChangingAnimation();
    // Lookups for tools and scene scripts; the enemy's own logic does not use them.
    void GetCurrentAnimationBehavior();
    void GetNexAnimationBehavior();
    void GetNextBehavior();

private:
    Ref<EnemyBehaviorControl> enemyBehContr;
};

}  // namespace rs
