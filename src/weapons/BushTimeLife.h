#pragma once
// Removes a spent shell timeLife seconds after it appeared. The timer adds the frame time, so
// a shell lasts the same at any frame rate (adding the physics step once per frame would make
// it last 8.3 s at 60 frames per second and 3.5 s at 144).
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class BushTimeLife : public Component {
public:
    float timer = 0;      // accumulated seconds
    float timeLife = 10;  // lifetime, seconds

    void onStarted() override;
    void frameTick() override;

    static void fields(FieldList<BushTimeLife>& f) {
        RS_FIELD(f, timer);
        RS_FIELD(f, timeLife);
    }
};

}  // namespace rs
