#pragma once
// The weapon stock holder and advertising manager, one component with two roles. Stock: the
// reserve of every limited weapon lives in the preference store under the weapon's text name;
// all reads and writes go through here. The creation hook makes sure the five limited keys
// exist (0 when new) and publishes this component as `instance`; the last one created wins.
#include <string>
#include <string_view>

#include "core/fields.h"
#include "core/object.h"
#include "core/weapon.h"

namespace rs {

class Ads : public Component {
public:
    static Ref<Ads> instance;

    // Keys whose existence the creation hook makes sure of; reads use the weapon's own name.
    std::string Tommy{weaponName(weapon::Tommy)};
    std::string ShootGun{weaponName(weapon::ShootGun)};
    std::string Bomber{weaponName(weapon::Bomber)};
    std::string Helicoper{weaponName(weapon::Helicoper)};
    std::string Grenade{weaponName(weapon::Grenade)};

    void onCreated() override;

    // The stored stock of w; a key that does not exist reads as 0.
    int CheckWeapon(weapon w) const;
    // Stores 0 under key unless it has a value already.
    void PreferenceSetup(std::string_view key);
    void PreferenceSetup(std::string_view key, int value);

    static void fields(FieldList<Ads>& f) {
        f.field("Tommy", &Ads::Tommy);
        f.field("ShootGun", &Ads::ShootGun);
        f.field("Bomber", &Ads::Bomber);
        f.field("Helicoper", &Ads::Helicoper);
        f.field("Grenade", &Ads::Grenade);
    }
};

}  // namespace rs
