/*
 * Adds up fixed time in the idle state and, once the limit is reached, sets the alternative idle's
 * trigger again at each tick. The start hook links the animator only after its checks pass, so the
 * tick's null test covers each failed start.
 */
#include "character/PlayAnimationIdleOther.h"

#include "core/log.h"
#include "core/time.h"

namespace rs {

namespace {
constexpr const char* kIdleState = "BaseLayer.Idle";
constexpr const char* kTrigger = "IdleOther";
}  // namespace

void PlayAnimationIdleOther::onStarted() {
    Animator* a = component<Animator>();
    if (!a || !a->hasController()) return;  // the animator has said why
    if (!a->hasTrigger(kTrigger)) {
        logError(scenePlace(object()) + ": PlayAnimationIdleOther: no trigger '" + kTrigger +
                 "' in animator controller '" + a->controller + "'");
        return;
    }
    animator = a;
}

bool PlayAnimationIdleOther::AnimationIsIdle() const {
    return animator && animator->currentState(0).is(kIdleState);
}

void PlayAnimationIdleOther::physicsTick() {
    if (!animator) return;
    if (AnimationIsIdle()) {
        timer += physicsStep();
    } else {
        // A request still pending here could otherwise fire on a later return to idle.
        animator->resetTrigger(kTrigger);
        timer = 0;
    }
    if (timer >= timerBettwen) animator->setTrigger(kTrigger);
}

}  // namespace rs
