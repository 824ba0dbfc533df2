#pragma once
// A sound at a set point of an animator state: a reload's magazine and bolt, a door that opens
// or closes. Looping states (a door standing open) would repeat a sound on every cycle, so by
// default it plays once per visit of the state; `everyCycle` plays it in each cycle instead.
// The state the animator already stands in when this starts was not entered, so a door closed
// at the scene's start is silent. A state restarted from its beginning is a new visit.
#include <string>

#include "core/animator.h"
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class AnimationSound : public Component {
public:
    Ref<Animator> animator;     // none: the animator on this object, taken at the start hook
    std::string AnimationName;  // a layer-0 state, by name or layer-qualified path
    float percent = 0;          // fraction of the state (of each cycle with everyCycle), 0 to 1
    bool everyCycle = false;
    Ref<SoundSource> sound;

    static void fields(FieldList<AnimationSound>& f) {
        RS_FIELD(f, animator);
        RS_FIELD(f, AnimationName, Need::Required);
        RS_FIELD(f, percent, Within{0.0f, 1.0f});
        RS_FIELD(f, everyCycle);
        RS_FIELD(f, sound, Need::Required);
    }

    void onStarted() override;
    void frameTick() override;
    // One look at the animator's reading.
    void playOn(const StateReading& now);

private:
    bool seen_ = false;    // a reading has been taken since the start hook
    bool inside_ = false;  // the last reading was of the named state
    float lastTime_ = 0;   // its normalised time then
    int playedCycle_ = 0;  // cycles of this visit already sounded (1 once played per visit)
};

}  // namespace rs
