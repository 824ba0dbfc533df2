#pragma once
// What a weapon's gun action spends a bullet of: the weapon model's magazine
// (character/WeaponAmmo). It is declared here so that the weapons reach the magazine without
// including the player's folder, which stands on theirs: the reload sound names a spawner of
// weapons/.
#include "core/object.h"

namespace rs {

class Ammunition : public Component {
public:
    // Spends one bullet; an empty gun reloads instead and spends nothing.
    virtual void BulletCounter() = 0;
};

}  // namespace rs
