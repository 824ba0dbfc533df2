#pragma once
// One slot of the weapon panel: a press asks the run controller for this slot's weapon.
// The held gun keeps its own slot non-interactable. The start hook adds the press listener
// itself, so scene data binds no operation of it to the button.
#include "core/fields.h"
#include "core/object.h"
#include "core/weapon.h"

namespace rs {

class Button;

class Slotweapon : public Component {
public:
    Ref<Button> btnThis;  // the own button, taken at start
    weapon m_weapon = weapon::NewGun_semi;

    void onStarted() override;
    void SelectThis();

    static void fields(FieldList<Slotweapon>& f) { RS_FIELD(f, m_weapon); }
};

}  // namespace rs
