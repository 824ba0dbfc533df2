#include "character/PausePanel.h"

#include <cstdio>

#include "character/LookSettings.h"
#include "core/input.h"
#include "core/scene.h"
#include "core/time.h"

namespace rs {

void PausePanel::onStarted() {
    if (Object* p = panel.get()) p->setActive(false);
    show();
}

void PausePanel::frameTick() {
    if (input::panelButtonPressed("Pause")) OnPause();
}

// A panel that goes with its scene while up must not leave the next one deaf.
void PausePanel::onDisabled() {
    if (paused()) input::holdForPanel(false);
}

bool PausePanel::paused() const {
    Object* p = panel.get();
    return p && p->isActive();
}

void PausePanel::OnPause() {
    if (paused()) {
        Continue();
        return;
    }
    if (Object* p = panel.get()) p->setActive(true);
    setTimeScale(0);
    // The panel has the screen: no thumb, key, button or stick acts on the game meanwhile,
    // and nothing pressed now is left to act once it closes.
    input::showThumbControls(false);
    input::holdForPanel(true);
    show();
}

void PausePanel::Continue() {
    if (Object* p = panel.get()) p->setActive(false);
    setTimeScale(1);
    input::showThumbControls(true);
    input::holdForPanel(false);
}

void PausePanel::Menu() {
    setTimeScale(1);
    input::showThumbControls(true);
    input::holdForPanel(false);
    scenes::load(menuScene);
}

void PausePanel::SensitivityUp() {
    look::setSensitivityHundredths(look::sensitivityHundredths() + look::kStepHundredths);
    show();
}

void PausePanel::SensitivityDown() {
    look::setSensitivityHundredths(look::sensitivityHundredths() - look::kStepHundredths);
    show();
}

void PausePanel::ToggleInvert() {
    look::setInverted(!look::inverted());
    show();
}

void PausePanel::show() {
    int h = look::sensitivityHundredths();
    if (Label* l = sensitivityText.get()) {
        char text[48];
        std::snprintf(text, sizeof text, "Look sensitivity %d.%02d", h / 100, h % 100);
        l->text = text;
    }
    if (Image* bar = sensitivityBar.get())
        bar->setFillAmount(static_cast<float>(h - look::kMinHundredths) /
                           static_cast<float>(look::kMaxHundredths - look::kMinHundredths));
    if (Label* l = invertText.get())
        l->text = look::inverted() ? "Invert look: on" : "Invert look: off";
}

}  // namespace rs
