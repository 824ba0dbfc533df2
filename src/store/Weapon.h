#pragma once
// One item of the shop: a limited weapon, its stock and the quantity one purchase adds. A
// purchase is paid by a rewarded advertisement and counts only when its reward arrives. A
// reward that arrives after the shop has been left still adds the quantity to the stored
// stock (the player watched the advertisement), but touches no label of the gone item.
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"
#include "core/weapon.h"

namespace rs {

class Weapon : public Component {
public:
    Ref<Label> m_textName;  // its text is scene data
    Ref<Label> m_textCount;
    Ref<Label> m_textAmount;
    Ref<Image> m_imageThumb;  // scene data
    weapon m_nameWeapon = weapon::NewGun_semi;
    Ref<Button> m_btnBuy;  // its click is bound to OnClickBuy in the scene data
    int Count = 0;         // the stock as last read from the store
    int UnitPrice = 0;     // the quantity one purchase adds

    void Setup();
    void OnClickBuy();
    void buyComplete();

    static void fields(FieldList<Weapon>& f) {
        f.field("m_textName", &Weapon::m_textName);
        f.field("m_textCount", &Weapon::m_textCount);
        f.field("m_textAmount", &Weapon::m_textAmount);
        f.field("m_imageThumb", &Weapon::m_imageThumb);
        f.field("m_nameWeapon", &Weapon::m_nameWeapon);
        f.field("m_btnBuy", &Weapon::m_btnBuy);
        f.field("UnitPrice", &Weapon::UnitPrice);
        f.operation("OnClickBuy", &Weapon::OnClickBuy);
    }
};

}  // namespace rs
