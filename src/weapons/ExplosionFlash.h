#pragma once
// Switches the explosion's light off once it has been on for timeLife seconds of physics
// ticks; the light is not faded before.
#include "core/fields.h"
#include "core/object.h"
#include "core/render.h"

namespace rs {

class ExplosionFlash : public Component {
public:
    float timer = 0;     // seconds since start
    float timeLife = 1;  // how long the light stays on

    void onStarted() override;
    void physicsTick() override;

    static void fields(FieldList<ExplosionFlash>& f) {
        RS_FIELD(f, timer);
        RS_FIELD(f, timeLife);
    }

private:
    Ref<Light> ligth;  // the light of the same object
};

}  // namespace rs
