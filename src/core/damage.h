#pragma once
// What an enemy's strike and fire hurt: the free-roam player's health (character/Health). It
// is declared here so that the enemies reach the player without including the player's
// folder, which stands on theirs: the knife hurts an enemy through enemy/EnemyDamage.
#include "core/object.h"

namespace rs {

class Damageable : public Component {
public:
    // Takes `damage` points; whatever it lowers is never clamped.
    virtual void SetDamage(int damage) = 0;
};

}  // namespace rs
