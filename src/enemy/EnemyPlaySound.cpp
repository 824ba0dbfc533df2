/*
 * Each physics tick compares the state being played and the one being blended in with every
 * entry's start window, and plays the entry's source while the time is inside it.
 */
#include "enemy/EnemyPlaySound.h"

#include "core/animterms.h"

namespace rs {

namespace {
constexpr float kSoundWindow = 0.1f;  // of a cycle after the start fraction, both ends closed

bool inWindow(const StateReading& s, float start) {
    float t = s.normalizedTime;
    float c = static_cast<float>(cycleIndex(t));
    return start + c <= t && t <= start + c + kSoundWindow;
}
}  // namespace

void EnemyPlaySound::onStarted() {
    animator = object().component<Animator>();
}

void EnemyPlaySound::physicsTick() {
    PlaySound();
}

void EnemyPlaySound::PlaySound() {
    if (animator) playFor(animator->currentState(), animator->nextState());
}

void EnemyPlaySound::playFor(const StateReading& current, const StateReading& next) {
    for (AnimationList& e : animList) {
        SoundSource* a = e.audioForAnimation.get();
        if (!a) continue;
        int c = cycleIndex(current.normalizedTime);
        // A state that does not loop sounds in cycle 0 only, however far its time runs on.
        if (current.is(e.animationName) && c >= 0 && inWindow(current, e.percentStart) &&
            (current.loop || c == 0))
            a->play();
        if (next.is(e.animationName) && inWindow(next, e.percentStart)) a->play();
    }
}

}  // namespace rs
