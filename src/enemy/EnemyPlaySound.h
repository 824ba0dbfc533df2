#pragma once
// Plays a free-roam enemy's sounds when its animator states reach a start fraction: the
// source is told to play on every physics tick within a tenth of a cycle from there (so it
// is heard from the last of them), also while a transition into the state is under way. It
// goes on for the dead, whose death state may have a sound of its own.
#include <string>
#include <vector>

#include "core/animator.h"
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

struct EnemySoundEntry {
    std::string animationName;  // watched layer-0 state
    float percentStart = 0;     // fraction of a cycle (0-1) at which the sound plays
    Ref<SoundSource> audioForAnimation;

    static void fields(FieldList<EnemySoundEntry>& f) {
        RS_FIELD(f, animationName);
        RS_FIELD(f, percentStart);
        RS_FIELD(f, audioForAnimation);
    }
};

class EnemyPlaySound : public Component {
public:
    using AnimationList = EnemySoundEntry;
    static inline int numAnimation = 1;  // length of the default list

    std::vector<AnimationList> animList{AnimationList{}};

    static void fields(FieldList<EnemyPlaySound>& f) { RS_FIELD(f, animList); }

    void onStarted() override;
    void physicsTick() override;

    void PlaySound();
    void playFor(const StateReading& current, const StateReading& next);  // on given readings

private:
    Ref<Animator> animator;  // of this object, from start
};

}  // namespace rs
