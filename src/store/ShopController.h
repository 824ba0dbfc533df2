#pragma once
// The shop screen: refreshes every item under it at start and after each purchase, and goes
// back to the main menu on close. Items are found afresh at each refresh, active ones only,
// in hierarchy order.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class ShopController : public Component {
public:
    static Ref<ShopController> instance;

    void onCreated() override;
    void onStarted() override;

    void Setup();
    void OnClickClose();

    static void fields(FieldList<ShopController>& f) { RS_OPERATION(f, OnClickClose); }
};

}  // namespace rs
