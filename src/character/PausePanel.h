#pragma once
// Free roam's pause panel: the virtual button "Pause" (Escape, the HUD's pause button, a
// gamepad's start) opens it, stops time, hides the thumb controls and holds the game's input
// (core/input.h), so no key, button, stick or finger acts on the game while it is up and
// nothing pressed meanwhile acts after it; "Continue" closes it and lets time run again; "Menu"
// lets time run and loads the menu scene. Its Settings button opens the settings panel over it
// (SettingsPanel.h); "Pause" while that is up goes back to this panel, still paused.
#include <string>

#include "core/fields.h"
#include "core/object.h"

namespace rs {

class SettingsPanel;

class PausePanel : public Component {
public:
    Ref<Object> panel;  // shown while paused
    Ref<SettingsPanel> settings;
    std::string menuScene = "Main";

    static void fields(FieldList<PausePanel>& f) {
        RS_FIELD(f, panel, Need::Required);
        RS_FIELD(f, settings);
        RS_FIELD(f, menuScene);
        RS_OPERATION(f, OnPause);
        RS_OPERATION(f, Continue);
        RS_OPERATION(f, Menu);
    }

    void onStarted() override;
    void frameTick() override;
    void onDisabled() override;

    void OnPause();  // opens a closed panel, closes an open one
    void Continue();
    void Menu();

    bool paused() const;
};

}  // namespace rs
