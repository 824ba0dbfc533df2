#pragma once
// The free-roam hot keys: "Reboot" restarts the game at the first scene of the build list,
// and "Aiming" lowers the look sensitivity to a quarter. Mended: the "Reboot" press is read at
// the frame tick, where a press is seen in exactly one frame; read at a physics tick it is lost
// in frames that run none.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class PhysicsFirstPersonController;

class HoteKey : public Component {
public:
    static constexpr float kAimingSensitivity = 0.5f;
    static constexpr float kSensitivity = 2.0f;

    void onStarted() override;
    void frameTick() override;
    void physicsTick() override;

private:
    Ref<PhysicsFirstPersonController> controller;
};

}  // namespace rs
