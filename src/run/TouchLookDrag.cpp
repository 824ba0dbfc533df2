#include "run/TouchLookDrag.h"

#include <algorithm>

#include "character/LookSettings.h"
#include "core/input.h"

namespace rs {

namespace {
float signedDegrees(float d) {
    return d > 180 ? d - 360 : d;
}
}  // namespace

void TouchLookDrag::onStarted() {
    look::reload();  // a new scene sees what the store holds now
    Vec3 e = object().localRotation().eulerAngles();
    pitch = std::clamp(signedDegrees(e.x), minPitch, maxPitch);
    yaw = signedDegrees(e.y);
}

void TouchLookDrag::frameTick() {
    Vec2 drag;
    if (input::pointer() && !input::pointerOverUi()) drag = input::pointerDelta() * sensitivity;
    // The player's own look settings from the pause panel hold in the run too, whatever turns
    // the view: a finger, a captured mouse or a gamepad's stick.
    float turnX = (drag.x + input::axis("Mouse X") * axisSensitivity) * look::turnScale();
    float turnY = (drag.y + input::axis("Mouse Y") * axisSensitivity) * look::pitchScale();
    Vec2 gyro = look::gyroTurn();
    turnX += gyro.x;
    turnY += gyro.y;
    yaw += turnX;
    // Screen y grows upwards and positive pitch looks down: dragging up looks up.
    pitch = std::clamp(pitch - turnY, minPitch, maxPitch);
}

}  // namespace rs
