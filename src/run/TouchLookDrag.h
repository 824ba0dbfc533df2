#pragma once
// The half of the touch look controller that follows finger drags: every frame a drag of the
// primary pointer outside the UI (or the "Mouse X"/"Mouse Y" axes of a captured mouse or a
// gamepad's right stick) adds to the accumulated yaw and pitch, scaled by the player's stored
// look sensitivity and inverted vertically when the player asked for it. Switched off, it
// leaves them alone.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class TouchLookDrag : public Component {
public:
    float sensitivity = 0.15f;            // degrees per pixel dragged
    float axisSensitivity = 2.0f;         // degrees per unit of "Mouse X"/"Mouse Y"
    float minPitch = -60, maxPitch = 60;  // degrees, positive looks down
    float yaw = 0, pitch = 0;             // accumulated, seeded from the object at start

    void onStarted() override;
    void frameTick() override;

    static void fields(FieldList<TouchLookDrag>& f) {
        RS_FIELD(f, sensitivity);
        RS_FIELD(f, axisSensitivity);
        RS_FIELD(f, minPitch);
        RS_FIELD(f, maxPitch);
    }
};

}  // namespace rs
