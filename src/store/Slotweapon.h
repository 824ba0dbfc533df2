#pragma once
// One slot of the weapon panel: a press asks the run controller for this slot's weapon,
// through the callback the controller sets at its creation (the run stands on this folder).
// The held gun keeps its own slot non-interactable. The start hook adds the press listener
// itself, so scene data binds no operation of it to the button.
// The slot also shows its weapon's stored stock beside the name and dims itself at 0, so the
// player sees what a rewarded advertisement in the shop would buy. The stock is read again
// each time the panel opens (and by Refresh); the pistol never runs out and shows no number.
#include <functional>

#include "core/fields.h"
#include "core/object.h"
#include "core/weapon.h"

namespace rs {

class Button;
class Label;

class Slotweapon : public Component {
public:
    // Puts a weapon in hand: set by the run controller created last; does nothing once it is
    // gone, and is empty before any.
    static std::function<void(weapon, bool hideMenu)> selectWeapon;

    Ref<Button> btnThis;  // the own button, taken at start
    weapon m_weapon = weapon::NewGun_semi;
    Ref<Label> stockLabel;   // optional: where the stock number goes; the name label stays as is
    float dimAlpha = 0.35f;  // share of the slot's colour alpha kept at 0 stock

    void onStarted() override;
    void onEnabled() override;
    void SelectThis();
    void Refresh();

    static void fields(FieldList<Slotweapon>& f) {
        RS_FIELD(f, m_weapon);
        RS_FIELD(f, stockLabel);
        RS_FIELD(f, dimAlpha);
        RS_OPERATION(f, Refresh);
    }

private:
    bool started_ = false;
    float imageAlpha_ = 1;  // the slot image's own alpha, taken at start
    float labelAlpha_ = 1;
};

}  // namespace rs
