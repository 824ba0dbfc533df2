#pragma once
// The weapon in hand as the run's HUD shows it: its icon beside the weapon picker, which
// follows every pick, and its magazine and reserve ("12 / 87"), or the grenades left while the
// grenade is held. Nothing is shown while no weapon is in hand (the first half second).
#include <string>
#include <vector>

#include "core/fields.h"
#include "core/object.h"
#include "core/resources.h"
#include "core/ui.h"

namespace rs {

class Image;
class Label;
class GunScript;

class GunHud : public Component {
public:
    Ref<Image> icon;             // shows the held weapon's icon
    Ref<Label> ammoText;         // the magazine and the reserve
    std::vector<Texture> icons;  // by weapon value, NewGun_semi first

    void frameTick() override;

    // The gun on an active weapon object, if any.
    static GunScript* held();
    // "12 / 87" for a gun, the count for the grenade.
    static std::string ammoLine(const GunScript& gun);

    static void fields(FieldList<GunHud>& f) {
        RS_FIELD(f, icon, Need::Required);
        RS_FIELD(f, ammoText, Need::Required);
        RS_FIELD(f, icons);
    }
};

}  // namespace rs
