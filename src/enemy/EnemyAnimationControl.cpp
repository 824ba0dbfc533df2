/*
 * Each physics tick copies the behaviour held by the sibling EnemyBehaviorControl into
 * `nextBehavior` and compares it with `currentBehavior`; only a difference reaches the animator.
 * The behaviour table and the animator are both reached through that sibling, so without it no
 * trigger is sent.
 */
#include "enemy/EnemyAnimationControl.h"

#include "core/animator.h"
#include "enemy/EnemyBehaviorControl.h"

namespace rs {

void EnemyAnimationControl::onStarted() {
    enemyBehContr = object().component<EnemyBehaviorControl>();
}

void EnemyAnimationControl::physicsTick() {
    if (!enemyBehContr) return;
    nextBehavior = enemyBehContr->CurrentBehavior;
    ChangingAnimation();
}

// The first row wins when a behaviour is listed twice. The view refers to the row's own string, so
// it must not be kept across a change to the table.
std::string_view EnemyAnimationControl::FindTriggerAnimation(EnemyBehaviorList behavior) const {
    if (!enemyBehContr) return {};
    for (const Behaviors& row : enemyBehContr->behList)
        if (row.Behavior == behavior) return row.triggerName;
    return {};
}

void EnemyAnimationControl::ChangingAnimation() {
    if (currentBehavior == nextBehavior) return;
    // A behaviour without a row has no trigger to ask for: the empty name is not sent, which
    // keeps the animator's unknown-parameter warning for real typos in the table.
    Animator* animator = enemyBehContr ? enemyBehContr->animator.get() : nullptr;
    std::string_view left = FindTriggerAnimation(currentBehavior);
    if (animator && !left.empty()) animator->resetTrigger(left);
    // Recorded even when no trigger could be sent, so the same change is not tried again on the
    // next tick.
    currentBehavior = nextBehavior;
    std::string_view entered = FindTriggerAnimation(currentBehavior);
    if (animator && !entered.empty()) animator->setTrigger(entered);
}

// Overwrites `currentBehavior` without touching a trigger; a state that has no row leaves it as it
// was.
void EnemyAnimationControl::GetCurrentAnimationBehavior() {
    if (!enemyBehContr || !enemyBehContr->animator) return;
    if (const Behaviors* row = enemyBehContr->rowOfState(enemyBehContr->animator->currentState()))
        currentBehavior = row->Behavior;
}

void EnemyAnimationControl::GetNexAnimationBehavior() {
    if (!enemyBehContr || !enemyBehContr->animator) return;
    if (const Behaviors* row = enemyBehContr->rowOfState(enemyBehContr->animator->nextState()))
        nextBehavior = row->Behavior;
}

void EnemyAnimationControl::GetNextBehavior() {
    if (enemyBehContr) nextBehavior = enemyBehContr->CurrentBehavior;
}

}  // namespace rs
