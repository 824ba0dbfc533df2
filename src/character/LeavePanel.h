#pragma once
// "Leave to the menu?": the question the "Reboot" button asks a live player before it takes
// them to the first scene of the build (HoteKey). While it is asked, time stands still and the
// thumb controls and the HUD parts listed step aside (ScreenTakeover); Yes leaves at full
// speed, No gives the screen back as it was, under a pause or an end panel too.
#include <vector>

#include "character/ScreenTakeover.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class LeavePanel : public Component {
public:
    Ref<Object> panel;                        // shown while asking
    std::vector<Ref<Object>> hideWhileShown;  // HUD parts that step aside meanwhile

    static void fields(FieldList<LeavePanel>& f) {
        RS_FIELD(f, panel, Need::Required);
        RS_FIELD(f, hideWhileShown);
        RS_OPERATION(f, Yes);
        RS_OPERATION(f, No);
    }

    void onStarted() override;
    void onDisabled() override;

    void Ask();  // a second ask while asking changes nothing
    void Yes();
    void No();
    bool asking() const { return takeover_.taken(); }

private:
    ScreenTakeover takeover_;
};

}  // namespace rs
