#include "store/Ads.h"

#include "core/prefs.h"

namespace rs {

Ref<Ads> Ads::instance;

void Ads::onCreated() {
    instance = this;
    for (const std::string* key : {&Tommy, &ShootGun, &Bomber, &Helicoper, &Grenade})
        PreferenceSetup(*key);
}

int Ads::CheckWeapon(weapon w) const {
    return prefs::get(weaponName(w), 0);
}

void Ads::PreferenceSetup(std::string_view key) {
    if (!prefs::has(key)) prefs::set(key, 0);
}

void Ads::PreferenceSetup(std::string_view key, int value) {
    prefs::set(key, value);
}

}  // namespace rs
