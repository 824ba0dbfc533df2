#pragma once
// The draw sound of a weapon model: heard at the start of every cycle of the named animation,
// once per cycle, and again on every new visit of it. Choices: a draw that plays once is one
// cycle long, so its end (time from 1 on while the state waits to be left) is no second start;
// without an animator or a sound nothing is played.
#include <string>

#include "core/animator.h"
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class SelectWeapon : public Component {
public:
    Ref<SoundSource> sound;
    std::string AnimationName;  // the draw state, own name or layer path

    static void fields(FieldList<SelectWeapon>& f) {
        RS_FIELD(f, sound);
        RS_FIELD(f, AnimationName);
    }

    void onStarted() override;
    void physicsTick() override;

    void playOn(const StateReading& now);  // one tick's step on a given reading
    int played() const { return iterator; }

private:
    Ref<Animator> animator;  // of this object, from the start hook
    int iterator = 0;        // sounds played in the current visit of the state
};

}  // namespace rs
