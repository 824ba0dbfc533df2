/*
 * Applies day or night to the sun, the moon, this object's rotation and the ambient and reflected
 * light from a single flag.
 */
#include "props/ChangeOfDayAndNight.h"

#include "core/input.h"

namespace rs {

void ChangeOfDayAndNight::physicsTick() {
    if (input::button("Day"))
        ChangeDayOrNight(true);
    else if (input::button("Night"))
        ChangeDayOrNight(false);
}

void ChangeOfDayAndNight::ChangeDayOrNight(bool day) {
    // Tested before setEnabled below, since afterwards the light would already match and no change
    // would sound.
    if (dirLight && dirLight->enabled() != day)
        if (SoundSource* s = (day ? daySound : nightSound).get()) s->play();
    if (dirLight) dirLight->setEnabled(day);
    if (moonLight) moonLight->setEnabled(!day);
    object().setLocalRotation(day ? Quat::euler(154, 2.33f, 0) : Quat::euler(270, 0, 0));
    render::Environment& env = render::environment();
    env.ambientIntensity = day ? 1.0f : nightAmbient;
    env.reflectionIntensity = day ? 1.0f : 0.0f;
}

}  // namespace rs
