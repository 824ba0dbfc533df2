#pragma once
// Free roam's pause panel: the virtual button "Pause" (Escape, the HUD's pause button, a
// gamepad's start) opens it, stops time, hides the thumb controls and holds the game's input
// (core/input.h), so no key, button, stick or finger acts on the game while it is up and
// nothing pressed meanwhile acts after it; "Continue" closes it and lets time run again; "Menu"
// lets time run and loads the menu scene. Its look-sensitivity slider steps the player's
// multiplier by a tenth between its limits and its toggle inverts the vertical look
// (LookSettings.h); both are stored at once and shown on the panel's labels and bar.
#include <string>

#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class PausePanel : public Component {
public:
    Ref<Object> panel;           // shown while paused
    Ref<Label> sensitivityText;  // "Look sensitivity 1.00"
    Ref<Image> sensitivityBar;   // horizontal fill: the slider's position in its range
    Ref<Label> invertText;       // "Invert look: on" / "off"
    std::string menuScene = "Main";

    static void fields(FieldList<PausePanel>& f) {
        RS_FIELD(f, panel, Need::Required);
        RS_FIELD(f, sensitivityText);
        RS_FIELD(f, sensitivityBar);
        RS_FIELD(f, invertText);
        RS_FIELD(f, menuScene);
        RS_OPERATION(f, OnPause);
        RS_OPERATION(f, Continue);
        RS_OPERATION(f, Menu);
        RS_OPERATION(f, SensitivityUp);
        RS_OPERATION(f, SensitivityDown);
        RS_OPERATION(f, ToggleInvert);
    }

    void onStarted() override;
    void frameTick() override;
    void onDisabled() override;

    void OnPause();  // opens a closed panel, closes an open one
    void Continue();
    void Menu();
    void SensitivityUp();
    void SensitivityDown();
    void ToggleInvert();

    bool paused() const;

private:
    void show();
};

}  // namespace rs
