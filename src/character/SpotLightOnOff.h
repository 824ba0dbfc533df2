#pragma once
// The player's flashlight: each press of "SpotOn" switches the light's enabled flag and plays
// the click; OnOffLight can also be bound to a button. Without a light only the click plays,
// without a click only the light switches.
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/render.h"

namespace rs {

class SpotLightOnOff : public Component {
public:
    Ref<Light> spotLight;
    Ref<SoundSource> soundClick;

    static void fields(FieldList<SpotLightOnOff>& f) {
        RS_FIELD(f, spotLight);
        RS_FIELD(f, soundClick);
        RS_OPERATION(f, OnOffLight);
    }

    void frameTick() override;

    void OnOffLight();
};

}  // namespace rs
