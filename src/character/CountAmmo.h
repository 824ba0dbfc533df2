#pragma once
// The on-screen ammunition counter of free-roam play, "Ammo: 7 / 3". Weapon switching points
// it at the weapon in hand. With no magazine linked (no weapon drawn) the text is left as it
// is rather than read through an empty link.
#include "character/WeaponAmmo.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class CountAmmo : public Component {
public:
    Ref<WeaponAmmo> Ammo;  // the magazine shown

    static void fields(FieldList<CountAmmo>& f) { RS_FIELD(f, Ammo); }

    void onCreated() override;
    void physicsTick() override;

    Label* counterText() const { return counterAmmo.get(); }

private:
    Ref<Label> counterAmmo;  // the label on the same object
};

}  // namespace rs
