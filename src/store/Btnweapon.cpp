/*
 * Hides the AllWeapon object at start, then flips its active state on each button click.
 */
#include "store/Btnweapon.h"

namespace rs {

void Btnweapon::onStarted() {
    AllWeapon->setActive(false);
}

void Btnweapon::OnClickBtnWeapon() {
    AllWeapon->setActive(!AllWeapon->isActive());
}

void Btnweapon::HideAllWeapon() {
    AllWeapon->setActive(false);
}

}  // namespace rs
