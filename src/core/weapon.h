#pragma once
// The run's weapons. The text name of a value is also its key in the preference store.
#include <array>
#include <span>
#include <string_view>

namespace rs {

enum class weapon : int {
    NewGun_semi = 0,
    Tommy = 1,
    ShootGun = 2,
    Bomber = 3,
    Helicoper = 4,
    Grenade = 5,
};

inline constexpr std::array<std::string_view, 6> kWeaponNames = {
    "NewGun_semi", "Tommy", "ShootGun", "Bomber", "Helicoper", "Grenade"};

// The text name; an empty text for a value outside the enumeration.
constexpr std::string_view weaponName(weapon w) {
    int i = static_cast<int>(w);
    return i >= 0 && i < static_cast<int>(kWeaponNames.size()) ? kWeaponNames[i]
                                                               : std::string_view{};
}

// Lets scene data name the values (see fields.h).
inline std::span<const std::string_view> enumNames(weapon) {
    return kWeaponNames;
}

}  // namespace rs
