#pragma once
// The in-run weapon button: it owns the panel of weapon slots, which it opens and closes.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class Btnweapon : public Component {
public:
    Ref<Object> AllWeapon;  // the slot panel; visible exactly when active

    void onStarted() override;
    void OnClickBtnWeapon();
    void HideAllWeapon();
    void Setup() {}

    static void fields(FieldList<Btnweapon>& f) {
        RS_FIELD(f, AllWeapon, Need::Required);
        RS_OPERATION(f, OnClickBtnWeapon);
        RS_OPERATION(f, HideAllWeapon);
        RS_OPERATION(f, Setup);
    }
};

}  // namespace rs
