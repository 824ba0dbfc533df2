#include "gunplay/GunHud.h"

#include "core/scene.h"
#include "core/weapon.h"
#include "gunplay/GunScript.h"
#include "gunplay/ThrownGrenade.h"

namespace rs {

namespace {

// The grenade's object carries a gun controller too, whose stock the scene data may name
// otherwise; its thrower names the weapon.
weapon weaponOf(const GunScript& gun) {
    const ThrownGrenade* thrower = gun.object().component<ThrownGrenade>();
    return thrower ? thrower->m_weapon : gun.m_nameWeapon;
}

}  // namespace

GunScript* GunHud::held() {
    std::vector<GunScript*> guns = findComponents<GunScript>();
    return guns.empty() ? nullptr : guns.front();
}

std::string GunHud::ammoLine(const GunScript& gun) {
    if (const ThrownGrenade* thrower = gun.object().component<ThrownGrenade>())
        return std::to_string(thrower->CountGrenade);
    return std::to_string(gun.bulletsInTheGun) + " / " + std::to_string(gun.bulletsIHave);
}

void GunHud::frameTick() {
    const GunScript* gun = held();
    ammoText->text = gun ? ammoLine(*gun) : "";
    auto index = gun ? static_cast<std::size_t>(weaponOf(*gun)) : icons.size();
    bool shown = index < icons.size() && icons[index];
    if (shown) icon->texture = icons[index];
    if (icon->object().isActive() != shown) icon->object().setActive(shown);
}

}  // namespace rs
