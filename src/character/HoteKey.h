#pragma once
// The free-roam hot keys: "Reboot" restarts the game at the first scene of the build list,
// and "Aiming" lowers the look sensitivity to a quarter. Mended: the "Reboot" press is read at
// the frame tick, where a press is seen in exactly one frame; read at a physics tick it is lost
// in frames that run none. A live player is asked first when the scene gives the question
// (leaveConfirm), so a stray press does not throw a game away; a dead one leaves at once.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class PhysicsFirstPersonController;
class Health;
class LeavePanel;

class HoteKey : public Component {
public:
    static constexpr float kAimingSensitivity = 0.5f;
    static constexpr float kSensitivity = 2.0f;

    Ref<LeavePanel> leaveConfirm;  // optional: without it "Reboot" leaves at once

    static void fields(FieldList<HoteKey>& f) {
        RS_FIELD(f, leaveConfirm);
        RS_OPERATION(f, Reboot);
    }

    void onStarted() override;
    void frameTick() override;
    void physicsTick() override;

    void Reboot();

private:
    Ref<PhysicsFirstPersonController> controller;
    Ref<Health> health;
};

}  // namespace rs
