#pragma once
// The one settings panel of the menu and both pause panels, from one template: look
// sensitivity and invert look (LookSettings.h), master, effects and music volume
// (VolumeSettings.h), where the device can vibrate, vibration (Vibration.h) and, where it has a
// gyroscope, gyro aim (LookSettings.h). Every change is
// stored at once; the volumes are heard while a slider moves. Open reads what the store holds
// and hides what lies under the panel and would take its taps (`hideWhileOpen`); Close gives
// back exactly what it hid, so a paused game is found paused. The panel leaves time alone.
#include <vector>

#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class SettingsPanel : public Component {
public:
    Ref<Object> panel;  // shown while open
    std::vector<Ref<Object>> hideWhileOpen;
    Ref<Slider> sensitivity;     // in hundredths, within the look settings' range
    Ref<Label> sensitivityText;  // "Look sensitivity 1.00"
    Ref<Label> invertText;       // "Invert look: on" / "off"
    Ref<Slider> masterVolume;    // the three in percent
    Ref<Slider> effectsVolume;
    Ref<Slider> musicVolume;
    Ref<Label> masterText;  // "Master volume 100"
    Ref<Label> effectsText;
    Ref<Label> musicText;
    Ref<Object> vibrationRow;  // hidden where the device cannot vibrate
    Ref<Label> vibrationText;  // "Vibration: on" / "off"
    Ref<Object> gyroRow;       // hidden where the device has no gyroscope
    Ref<Label> gyroText;       // "Gyro aim: on" / "off"

    static void fields(FieldList<SettingsPanel>& f) {
        RS_FIELD(f, panel, Need::Required);
        RS_FIELD(f, hideWhileOpen);
        RS_FIELD(f, sensitivity);
        RS_FIELD(f, sensitivityText);
        RS_FIELD(f, invertText);
        RS_FIELD(f, masterVolume);
        RS_FIELD(f, effectsVolume);
        RS_FIELD(f, musicVolume);
        RS_FIELD(f, masterText);
        RS_FIELD(f, effectsText);
        RS_FIELD(f, musicText);
        RS_FIELD(f, vibrationRow);
        RS_FIELD(f, vibrationText);
        RS_FIELD(f, gyroRow);
        RS_FIELD(f, gyroText);
        RS_OPERATION(f, Open);
        RS_OPERATION(f, Close);
        RS_OPERATION(f, ToggleInvert);
        RS_OPERATION(f, ToggleVibration);
        RS_OPERATION(f, ToggleGyroAim);
    }

    void onStarted() override;

    void Open();
    void Close();  // does nothing while closed
    void ToggleInvert();
    void ToggleVibration();
    void ToggleGyroAim();

    bool isOpen() const;

private:
    void listen();
    void show();

    std::vector<Ref<Object>> hidden_;  // what Open hid, to be given back
};

}  // namespace rs
