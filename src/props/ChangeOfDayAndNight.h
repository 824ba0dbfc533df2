#pragma once
// The day and night switch: while "Day" or "Night" is held the lighting is applied again at
// every physics tick, "Day" winning when both are held. It turns its own object, so placed on
// the directional light's object it sets the light's direction. A night lit by nothing is a
// black screen on a phone, so the scene may give it a moon (a dim directional light on at night
// only) and a little ambient light; without them the night is as dark as the sun's absence.
// Its sounds mark a change, so a held button or a switch to what already shows is silent;
// the sun's light being on is what tells day from night.
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/render.h"

namespace rs {

class ChangeOfDayAndNight : public Component {
public:
    Ref<Light> dirLight;
    Ref<Light> moonLight;         // on at night, off by day; none: no moon
    float nightAmbient = 0;       // ambient intensity at night, 0 to 1 (day's is 1)
    Ref<SoundSource> daySound;    // played when night turns to day
    Ref<SoundSource> nightSound;  // and day to night

    static void fields(FieldList<ChangeOfDayAndNight>& f) {
        RS_FIELD(f, dirLight, Need::Required);
        RS_FIELD(f, moonLight);
        RS_FIELD(f, nightAmbient, Within{0.0f, 1.0f});
        RS_FIELD(f, daySound);
        RS_FIELD(f, nightSound);
    }

    void physicsTick() override;
    void ChangeDayOrNight(bool day);
};

}  // namespace rs
