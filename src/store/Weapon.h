#pragma once
// One item of the shop: a limited weapon, its stock and the quantity one purchase adds. A
// purchase is paid by a rewarded advertisement and counts only when its reward arrives. A
// reward that arrives after the shop has been left still adds the quantity to the stored
// stock (the player watched the advertisement), but touches no label of the gone item. An
// advertisement closed before its reward shows the note on the card for `noteSeconds`.
#include "core/fields.h"
#include "core/object.h"
#include "core/routine.h"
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
    Ref<Button> m_btnBuy;   // its click is bound to OnClickBuy in the scene data
    int Count = 0;          // the stock as last read from the store
    int UnitPrice = 0;      // the quantity one purchase adds
    Ref<Label> m_textNote;  // "No reward: the video was skipped", hidden until then
    float noteSeconds = 2;  // of game time the note stays

    void Setup();
    void OnClickBuy();
    void buyComplete();
    void showSkippedNote();

    static void fields(FieldList<Weapon>& f) {
        RS_FIELD(f, m_textName);
        RS_FIELD(f, m_textCount);
        RS_FIELD(f, m_textAmount);
        RS_FIELD(f, m_imageThumb);
        RS_FIELD(f, m_nameWeapon);
        RS_FIELD(f, m_btnBuy);
        RS_FIELD(f, UnitPrice);
        RS_FIELD(f, m_textNote);
        RS_FIELD(f, noteSeconds, AtLeast{0.0f});
        RS_OPERATION(f, OnClickBuy);
    }

private:
    Routine hideNoteLater(unsigned shown);

    unsigned notesShown_ = 0;  // an older note's wait leaves a newer note alone
};

}  // namespace rs
