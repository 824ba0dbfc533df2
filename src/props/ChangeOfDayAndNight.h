#pragma once
// The day and night switch: while "Day" or "Night" is held the lighting is applied again at
// every physics tick, "Day" winning when both are held. It turns its own object, so placed on
// the directional light's object it sets the light's direction.
#include "core/fields.h"
#include "core/object.h"
#include "core/render.h"

namespace rs {

class ChangeOfDayAndNight : public Component {
public:
    Ref<Light> dirLight;

    static void fields(FieldList<ChangeOfDayAndNight>& f) { RS_FIELD(f, dirLight, Need::Required); }

    void physicsTick() override;
    void ChangeDayOrNight(bool day);
};

}  // namespace rs
