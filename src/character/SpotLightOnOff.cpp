/*
 * Flips the light from its own current enabled state, so no separate on/off flag has to match it.
 */
#include "character/SpotLightOnOff.h"

#include "core/input.h"

namespace rs {

void SpotLightOnOff::frameTick() {
    if (input::buttonPressed("SpotOn")) OnOffLight();
}

void SpotLightOnOff::OnOffLight() {
    if (Light* light = spotLight.get()) light->setEnabled(!light->enabled());
    if (SoundSource* click = soundClick.get()) click->play();
}

}  // namespace rs
