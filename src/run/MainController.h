#pragma once
// The main menu's buttons. Start and close both go through the advertising manager's
// interstitial, which decides what follows (the loading scene, or quitting); the shop
// replaces the menu, and so does the free-roam map. The first of them to be pressed wins: once
// the menu is on its way out (a fade, an interstitial, the load), the others and a second press
// do nothing, so a double tap cannot show an interstitial over a run that is already loading.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class MainController : public Component {
public:
    void OnClickStart();
    void OnCLickClose();
    void OnClickShop();
    void OnClickFreeRoam();

    static void fields(FieldList<MainController>& f) {
        RS_OPERATION(f, OnClickStart);
        RS_OPERATION(f, OnCLickClose);
        RS_OPERATION(f, OnClickShop);
        RS_OPERATION(f, OnClickFreeRoam);
    }

private:
    bool leaving_ = false;  // a scene change (or the quit) is under way
};

}  // namespace rs
