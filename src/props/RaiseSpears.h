#pragma once
// A spear trap: the player stepping into its trigger springs it for good. The spears rise
// slowly to positionY (stopping at the first tick that finds them at or above it, so up to one
// tick's rise past it) and the trap's creature is shown and rises on its own. Its sound is
// the springing, so a later step into a sprung trap is silent.
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"
#include "props/ShowParazite.h"

namespace rs {

class Collider;

class RaiseSpears : public Component {
public:
    bool raiseSpears = false;  // sprung; the spears rise while it is set
    float positionY = 0;       // world height where the spears stop
    float step = 0.1f;         // rising speed, units per second
    Ref<ShowParazite> parazite;
    Ref<Object> objSpears;
    Ref<SoundSource> sound;  // played as the trap springs

    static void fields(FieldList<RaiseSpears>& f) {
        RS_FIELD(f, raiseSpears);
        RS_FIELD(f, positionY);
        RS_FIELD(f, step);
        RS_FIELD(f, parazite, Need::Required);
        RS_FIELD(f, objSpears, Need::Required);
        RS_FIELD(f, sound);
    }

    void physicsTick() override;
    void onTriggerEntered(Collider& other) override;
};

}  // namespace rs
