#pragma once
// The creature of a spear trap: hidden until the trap shows it, then it rises quickly to the
// height of EndPosition. The rise stops at the first tick that finds it at or above that
// height, so it may end up to one tick's rise above it.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class ShowParazite : public Component {
public:
    Ref<Object> objParazite;  // the creature's model
    float stepY = 3.0f;       // rising speed, units per second
    Ref<Object> EndPosition;  // its height is where the creature stops
    bool show = false;        // set by the trap

    static void fields(FieldList<ShowParazite>& f) {
        RS_FIELD(f, objParazite, Need::Required);
        RS_FIELD(f, stepY);
        RS_FIELD(f, EndPosition, Need::Required);
        RS_FIELD(f, show);
    }

    void physicsTick() override;
};

}  // namespace rs
