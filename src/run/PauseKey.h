#pragma once
// The run's pause from the keyboard and a gamepad: the virtual button "Pause" (Escape, a
// gamepad's start) acts as a tap on the first of `buttons` that is on screen and takes taps. The
// scene lists the settings panel's close, the pause panel's Continue and the HUD's pause button,
// so it steps back from settings to the paused game, closes the pause, or opens it, exactly as
// those taps do, and does nothing where no such button is shown (game over).
#include <vector>

#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class PauseKey : public Component {
public:
    std::vector<Ref<Button>> buttons;  // in the order they are tried

    static void fields(FieldList<PauseKey>& f) { RS_FIELD(f, buttons); }

    void frameTick() override;
};

}  // namespace rs
