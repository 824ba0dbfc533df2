/*
 * Matches the animator's current state against the behaviour table on every physics tick and moves
 * `CurrentBehavior` along with it.
 */
#include "enemy/EnemyBehaviorControl.h"

#include "core/animterms.h"

namespace rs {

void EnemyBehaviorControl::onStarted() {
    animator = object().component<Animator>();
    CurrentBehavior = EnemyBehaviorList::Idle;
}

void EnemyBehaviorControl::physicsTick() {
    GetCurrentState();
}

void EnemyBehaviorControl::GetCurrentState() {
    if (animator) followState(animator->currentState());
}

void EnemyBehaviorControl::followState(const StateReading& current) {
    float t = current.normalizedTime;
    float c = static_cast<float>(cycleIndex(t));
    for (const Behaviors& row : behList) {
        if (!current.is(row.animationName)) continue;
        // At t = 2.05 the cycle is 2 and the window runs from 2.0 to 2.1, so the row is taken; at
        // 2.3 it is passed over and the search goes on.
        if (row.Behavior != CurrentBehavior && c <= t && t <= c + 0.1f) {
            CurrentBehavior = row.Behavior;
            return;
        }
        // A state may have several rows: one that already agrees ends the search, so later rows
        // cannot replace it.
        if (row.Behavior == CurrentBehavior) return;
    }
}

const Behaviors* EnemyBehaviorControl::rowOfState(const StateReading& state) const {
    for (const Behaviors& row : behList)
        if (state.is(row.animationName)) return &row;
    return nullptr;
}

}  // namespace rs
