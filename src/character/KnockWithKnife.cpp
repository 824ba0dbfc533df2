/*
 * Gates the damage of a trigger volume by the phase of an animation: each physics tick recomputes
 * Activate from the animator's layer 0 state, and an entry event uses the flag left by the latest
 * tick.
 */
#include "character/KnockWithKnife.h"

#include "character/EffectCycle.h"
#include "character/PlayerBehaviorControl.h"
#include "core/tags.h"
#include "enemy/EnemyDamage.h"

namespace rs {

void KnockWithKnife::fields(FieldList<KnockWithKnife>& f) {
    RS_FIELD(f, knifeCollider);
    RS_FIELD(f, Damage);
    RS_FIELD(f, Activate);
    RS_FIELD(f, percent);
    RS_FIELD(f, plBehavior);
    RS_FIELD(f, Behavior);
}

void KnockWithKnife::physicsTick() {
    ActivateKnockKnife();
}

void KnockWithKnife::ActivateKnockKnife() {
    PlayerBehaviorControl* control = plBehavior.get();
    Animator* animator = control ? control->CurAnimator.get() : nullptr;
    if (animator)
        activateOn(animator->currentState(0));
    else
        Activate = false;
}

void KnockWithKnife::activateOn(const StateReading& now) {
    // With percent 0.5 and effectCycle giving 2, live is 2.5: a normalizedTime of 2.3 in a listed
    // state raises the flag, 2.6 leaves it down.
    float live = percent + static_cast<float>(effectCycle(now));
    Activate = false;
    for (const PlBehavior& knife : Behavior)
        if (now.is(knife.AnimationName) && now.normalizedTime < live) Activate = true;
}

void KnockWithKnife::onTriggerEntered(Collider& other) {
    Object& part = other.object();
    if (part.tag != tags::HitedEnemy || !Activate) return;
    if (auto* damage = part.component<EnemyDamage>()) damage->SetDamage(Damage);
}

}  // namespace rs
