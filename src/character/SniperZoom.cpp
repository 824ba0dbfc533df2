/*
 * Samples both zoom buttons once per frame tick and writes the resulting step straight into the
 * scope camera.
 */
#include "character/SniperZoom.h"

#include "core/input.h"

namespace rs {

void SniperZoom::frameTick() {
    Zoom(input::buttonPressed("ZoomUp"), input::buttonPressed("ZoomDown"));
}

void SniperZoom::Zoom(bool zoomUp, bool zoomDown) {
    Camera* cam = camSniper.get();
    if (!cam) return;
    float& fov = cam->fieldOfView;
    if (zoomUp) {
        if (fov == zoom1)
            fov = zoom2;
        else if (fov == zoom2)
            fov = zoom3;
    }
    // Sees the angle zoom-in may just have set: both presses at 8 give 5, then 8 again.
    if (zoomDown) {
        if (fov == zoom3)
            fov = zoom2;
        else if (fov == zoom2)
            fov = zoom1;
    }
}

}  // namespace rs
