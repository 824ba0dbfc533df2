#include "character/PausePanel.h"

#include "character/SettingsPanel.h"
#include "core/input.h"
#include "core/scene.h"
#include "core/time.h"

namespace rs {

void PausePanel::onStarted() {
    if (Object* p = panel.get()) p->setActive(false);
}

void PausePanel::frameTick() {
    if (!input::panelButtonPressed("Pause")) return;
    if (SettingsPanel* s = settings.get(); s && s->isOpen())
        s->Close();  // back to this panel; the game stays paused
    else
        OnPause();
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

}  // namespace rs
