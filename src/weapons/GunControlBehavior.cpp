#include "weapons/GunControlBehavior.h"

namespace rs {

namespace {
// Past this normalised time a non-looping state clears its counter, so that a later play of
// the same state (whose name does not change) fires again.
constexpr float kReplayClear = 0.9f;
}  // namespace

void GunControlBehavior::onStarted() {
    animator = Ref<Animator>(component<Animator>());
    Ammo = Ref<Ammunition>(component<Ammunition>());
}

void GunControlBehavior::frameTick() {
    PlaySound();
}

void GunControlBehavior::PlaySound() {
    timingStep(animator ? animator->currentState(0) : StateReading{});
}

void GunControlBehavior::timingStep(const StateReading& state) {
    action = false;
    for (const AnimationList& e : animList) {
        if (!state.is(e.animationName)) continue;
        action = true;
        if (currentAnimation != e.animationName) {
            iteration = 0;
            currentAnimation = e.animationName;
        }
        entryStep(e, state);
    }
    if (!action) {
        iteration = 0;
        secondAction = false;
    }
}

void GunControlBehavior::entryStep(const AnimationList& e, const StateReading& state) {
    const float t = state.normalizedTime;
    const int c = cycleIndex(t);
    const float fc = static_cast<float>(c);
    if (t < e.percentStart + fc) return;
    // A hitch can carry a looping state past whole cycles between two ticks, leaving the
    // counter behind the cycle index; this cycle then fires once and the counter catches up,
    // where waiting for equality would keep the gun silent for the rest of the state.
    if (c >= 0 && state.loop && iteration <= c) {
        iteration = c + 1;
        fire(e);
    }
    if (t > e.percentStartSecond + fc && !secondAction) {
        secondAction = true;
        if (partSysContr) partSysContr->ParticleSystemAction();
    }
    if (c == 0 && !state.loop) {
        if (iteration >= 2 || iteration == 0) {
            iteration = 1;
            fire(e);
        }
        if (t > kReplayClear) iteration = 0;
    }
}

void GunControlBehavior::fire(const AnimationList& e) {
    if (e.audioForAnimation) e.audioForAnimation->play();
    ExecuteAction();
}

void GunControlBehavior::ExecuteAction() {
    if (partSysContr) partSysContr->PlayParticleSystem();
    if (GunConrlSysEnable && gunContrlSys) gunContrlSys->Shot = true;
    if (Ammo) Ammo->BulletCounter();
    secondAction = false;
}

void GunControlBehavior::ExecuteSecondAction() {
    secondAction = true;
    if (partSysContr) partSysContr->ParticleSystemAction();
}

}  // namespace rs
