#include "run/TouchLookDrag.h"

#include <algorithm>

#include "core/input.h"

namespace rs {

namespace {
float signedDegrees(float d) {
    return d > 180 ? d - 360 : d;
}
}  // namespace

void TouchLookDrag::onStarted() {
    Vec3 e = object().localRotation().eulerAngles();
    pitch = std::clamp(signedDegrees(e.x), minPitch, maxPitch);
    yaw = signedDegrees(e.y);
}

void TouchLookDrag::frameTick() {
    Vec2 drag;
    if (input::pointer() && !input::pointerOverUi()) drag = input::pointerDelta() * sensitivity;
    float turnX = drag.x + input::axis("Mouse X") * axisSensitivity;
    float turnY = drag.y + input::axis("Mouse Y") * axisSensitivity;
    yaw += turnX;
    // Screen y grows upwards and positive pitch looks down: dragging up looks up.
    pitch = std::clamp(pitch - turnY, minPitch, maxPitch);
}

}  // namespace rs
