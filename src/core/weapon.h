#pragma once
// The run's weapons. The text name of a value is also its key in the preference store.
#include <string_view>

#include "core/enums.h"

namespace rs {

RS_ENUM(weapon, NewGun_semi, Tommy, ShootGun, Bomber, Helicoper, Grenade);

// The text name; an empty text for a value outside the enumeration.
constexpr std::string_view weaponName(weapon w) {
    int i = static_cast<int>(w);
    return i >= 0 && i < static_cast<int>(kweaponNames.size()) ? kweaponNames[i]
                                                               : std::string_view{};
}

}  // namespace rs
