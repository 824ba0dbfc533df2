#pragma once
// The slow spin and the bob shared by the pickups. posY is both the bob's height and its speed,
// so a rise and a fall take one second each; the tick that reaches the top also sinks by the
// same amount, and the object ends that tick where it began it.
#include "core/object.h"

namespace rs {

struct PickupMotion {
    static constexpr float kSpinDegreesPerSecond = 30;

    // One physics tick of motion for `object`, resting at startY.
    static void step(Object& object, float posY, float startY, bool& up, bool& down, float dt);
};

}  // namespace rs
