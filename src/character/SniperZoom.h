#pragma once
// The sniper rifle's scope: "ZoomUp" and "ZoomDown" step the scope camera's field of view
// between three angles, zoom1 (widest) to zoom3 (narrowest), by exact equality, so an angle
// that is none of the three is never changed. Mended: the presses are read at the frame tick,
// where a press is seen exactly once; read at a physics tick a press is lost in a frame that
// runs no tick and counted twice in one that runs two. Without a scope camera nothing happens.
#include "core/fields.h"
#include "core/object.h"
#include "core/render.h"

namespace rs {

class SniperZoom : public Component {
public:
    float zoom1 = 8;        // degrees, widest
    float zoom2 = 5;        // degrees
    float zoom3 = 1.5f;     // degrees, narrowest
    Ref<Camera> camSniper;  // must start at one of the three angles

    static void fields(FieldList<SniperZoom>& f) {
        RS_FIELD(f, zoom1);
        RS_FIELD(f, zoom2);
        RS_FIELD(f, zoom3);
        RS_FIELD(f, camSniper);
    }

    void frameTick() override;

    // One step for the presses given, zoom in first.
    void Zoom(bool zoomUp, bool zoomDown);
};

}  // namespace rs
