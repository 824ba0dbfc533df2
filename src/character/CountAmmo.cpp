/*
 * Finds its label once at creation, then rewrites the text from the linked magazine on every
 * physics tick.
 */
#include "character/CountAmmo.h"

#include <string>

#include "character/WeaponAmmo.h"

namespace rs {

void CountAmmo::onCreated() {
    counterAmmo = component<Label>();
}

void CountAmmo::physicsTick() {
    if (!counterAmmo || !Ammo) return;
    counterAmmo->text =
        "Ammo: " + std::to_string(Ammo->bulletCount) + " / " + std::to_string(Ammo->Magazine);
}

}  // namespace rs
