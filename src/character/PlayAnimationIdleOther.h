#pragma once
// Asks a weapon model's animator for its alternative idle ("IdleOther") once the idle state
// ("BaseLayer.Idle") has lasted timerBettwen seconds, and at every tick after that until the
// idle is left; leaving it takes the request back. Choices: an animator without the trigger
// "IdleOther" is reported once at the start hook and then left alone, instead of a warning at
// every tick; without an animator nothing happens.
#include "core/animator.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class PlayAnimationIdleOther : public Component {
public:
    float timer = 0;         // seconds in the idle state so far
    float timerBettwen = 5;  // seconds of idle before the alternative is asked for

    static void fields(FieldList<PlayAnimationIdleOther>& f) {
        RS_FIELD(f, timer);
        RS_FIELD(f, timerBettwen);
    }

    void onStarted() override;
    void physicsTick() override;

    bool AnimationIsIdle() const;

private:
    Ref<Animator> animator;  // of this object, from the start hook, when it has "IdleOther"
};

}  // namespace rs
