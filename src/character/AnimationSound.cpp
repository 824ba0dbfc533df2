/*
 * Compares the animator's layer-0 reading with the previous frame's to detect an entry, then plays
 * the sound once the set fraction is reached.
 */
#include "character/AnimationSound.h"

#include <limits>

#include "core/animterms.h"

namespace rs {

void AnimationSound::onStarted() {
    if (!animator) animator = component<Animator>();
}

void AnimationSound::frameTick() {
    if (animator) playOn(animator->currentState(0));
}

void AnimationSound::playOn(const StateReading& now) {
    bool in = now.is(AnimationName);
    float t = now.normalizedTime;
    bool entered = in && (!inside_ || t < lastTime_);
    // The maximum mutes a state already playing at the first reading; a later entry starts from 0,
    // so cycle 0 can sound.
    if (entered) playedCycle_ = seen_ ? 0 : std::numeric_limits<int>::max();
    seen_ = true;
    inside_ = in;
    lastTime_ = t;
    if (!in) return;
    int cycle = everyCycle ? cycleIndex(t) : 0;
    float fraction = everyCycle ? cycleFraction(t) : t;
    if (cycle < playedCycle_ || fraction < percent) return;
    playedCycle_ = cycle + 1;
    if (SoundSource* s = sound.get()) s->play();
}

}  // namespace rs
