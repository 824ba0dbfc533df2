#pragma once
// The trigger volume that marks a free-roam enemy's attack range: `attack` follows the
// player's presence in it, set on entry and cleared on exit; the AI reads it every tick.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class EnemyAttackDetection : public Component {
public:
    bool attack = false;  // the player is inside

    void onTriggerEntered(Collider& other) override;
    void onTriggerExited(Collider& other) override;
};

}  // namespace rs
