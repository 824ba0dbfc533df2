#pragma once
// What an enemy's strike and fire hurt: the free-roam player's health (character/Health). It
// is declared here so that the enemies reach the player without including the player's
// folder, which stands on theirs: the knife hurts an enemy through enemy/EnemyDamage.
#include "core/math.h"
#include "core/object.h"

namespace rs {

class Damageable : public Component {
public:
    // Takes `damage` points; whatever it lowers is never clamped.
    virtual void SetDamage(int damage) = 0;
    // The same blow, struck from `origin` (world), for a victim that shows where its blows
    // come from; one that does not show it takes a plain blow.
    virtual void SetDamageFrom(int damage, Vec3 /*origin*/) { SetDamage(damage); }
    // A victim that is no longer alive is left alone by those who fight it.
    virtual bool alive() const { return true; }
};

}  // namespace rs
