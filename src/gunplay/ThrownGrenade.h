#pragma once
// The held hand grenade: the target marker follows the map point under the screen centre;
// lifting the finger away from the UI plays "Throw", whose animation event calls Grenade() to
// send one grenade in a one-second jump arc to the marker. With the count used up it hands
// over to the default pistol.
#include "core/animator.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/weapon.h"

namespace rs {

class Animator;
class Grenade;

class ThrownGrenade : public Component {
public:
    int CountGrenade = 0;    // grenades left in this run, read from the stock at start
    Ref<Animator> m_anim;    // the hands animator; has a state "Throw"
    Template grenade;        // carries a Grenade
    Ref<Object> posGrenade;  // the hand point where a grenade appears
    weapon m_weapon = weapon::NewGun_semi;  // which stock; the scene data names Grenade

    void onStarted() override;
    void frameTick() override;

    void Thrown();
    void Grenade();  // called by the "Throw" animation's event

    static void fields(FieldList<ThrownGrenade>& f) {
        RS_FIELD(f, m_anim, Need::Required);
        RS_FIELD(f, grenade, Need::Required);
        RS_FIELD(f, posGrenade, Need::Required);
        RS_FIELD(f, m_weapon);
        RS_OPERATION(f, Grenade);
    }
};

}  // namespace rs
