#include "character/SettingsPanel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "character/LookSettings.h"
#include "character/Vibration.h"
#include "character/VolumeSettings.h"
#include "core/input.h"

namespace rs {

namespace {

int whole(float value) {
    return static_cast<int>(std::lround(value));
}

void setRange(Slider* slider, int min, int max, int step) {
    if (!slider) return;
    slider->minValue = static_cast<float>(min);
    slider->maxValue = static_cast<float>(max);
    slider->step = static_cast<float>(step);
}

void setText(Label* label, const std::string& text) {
    if (label) label->text = text;
}

std::string onOff(const char* name, bool on) {
    return std::string(name) + (on ? ": on" : ": off");
}

}  // namespace

void SettingsPanel::onStarted() {
    if (Object* p = panel.get()) p->setActive(false);
    // The ranges are the settings' own, so the data cannot offer a value the store refuses.
    setRange(sensitivity.get(), look::kMinHundredths, look::kMaxHundredths, look::kStepHundredths);
    for (Slider* s : {masterVolume.get(), effectsVolume.get(), musicVolume.get()})
        setRange(s, volume::kMinPercent, volume::kMaxPercent, 1);
    listen();
    show();
}

// Each slider stores what the pointer sets at once; the label follows.
void SettingsPanel::listen() {
    Ref<SettingsPanel> self(this);
    if (Slider* s = sensitivity.get())
        s->addListener([self](float v) {
            look::setSensitivityHundredths(whole(v));
            if (self) self->show();
        });
    struct Bar {
        Slider* slider;
        volume::Bus bus;
    };
    for (Bar b : {Bar{masterVolume.get(), volume::Bus::Master},
                  Bar{effectsVolume.get(), volume::Bus::Effects},
                  Bar{musicVolume.get(), volume::Bus::Music}})
        if (b.slider)
            b.slider->addListener([self, bus = b.bus](float v) {
                volume::setPercent(bus, whole(v));
                if (self) self->show();
            });
}

bool SettingsPanel::isOpen() const {
    Object* p = panel.get();
    return p && p->isActive();
}

void SettingsPanel::Open() {
    if (isOpen()) return;
    look::reload();  // another program may have written the store since the scene started
    for (const Ref<Object>& o : hideWhileOpen)
        if (o && o->isActive()) {
            o->setActive(false);
            hidden_.push_back(o);
        }
    if (Object* p = panel.get()) p->setActive(true);
    show();
}

void SettingsPanel::Close() {
    if (!isOpen()) return;
    if (Object* p = panel.get()) p->setActive(false);
    for (const Ref<Object>& o : hidden_)
        if (o) o->setActive(true);
    hidden_.clear();
}

void SettingsPanel::ToggleInvert() {
    look::setInverted(!look::inverted());
    show();
}

void SettingsPanel::ToggleVibration() {
    vibration::set(!vibration::on());
    show();
}

void SettingsPanel::ToggleGyroAim() {
    look::setGyroAim(!look::gyroAim());
    show();
}

void SettingsPanel::show() {
    int h = look::sensitivityHundredths();
    char text[48];
    std::snprintf(text, sizeof text, "Look sensitivity %d.%02d", h / 100, h % 100);
    setText(sensitivityText.get(), text);
    if (Slider* s = sensitivity.get()) s->setValue(static_cast<float>(h));
    setText(invertText.get(), onOff("Invert look", look::inverted()));
    struct Row {
        Slider* slider;
        Label* label;
        volume::Bus bus;
        const char* name;
    };
    for (Row r :
         {Row{masterVolume.get(), masterText.get(), volume::Bus::Master, "Master volume"},
          Row{effectsVolume.get(), effectsText.get(), volume::Bus::Effects, "Effects volume"},
          Row{musicVolume.get(), musicText.get(), volume::Bus::Music, "Music volume"}}) {
        int p = volume::percent(r.bus);
        if (r.slider) r.slider->setValue(static_cast<float>(p));
        setText(r.label, std::string(r.name) + " " + std::to_string(p));
    }
    if (Object* row = vibrationRow.get()) row->setActive(input::hasVibration());
    setText(vibrationText.get(), onOff("Vibration", vibration::on()));
    if (Object* row = gyroRow.get()) row->setActive(input::hasGyroscope());
    setText(gyroText.get(), onOff("Gyro aim", look::gyroAim()));
}

}  // namespace rs
