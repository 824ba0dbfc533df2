/*
 * Each physics tick reads speed and buttons into MovementState, then PlayerAction, then merges
 * both into NextBehavior. The order matters, because the choice of action depends on whether the
 * movement just found is an aiming one. While CurrentBehavior is Hide or Get, movement and action
 * are still read, but NextBehavior stays as it was until the timer runs out. Below 1 health
 * nothing is updated, so the last states remain.
 */
#include "character/PlayerBehaviorListener.h"

#include "character/Health.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/WeaponAmmo.h"
#include "core/input.h"
#include "core/time.h"

namespace rs {

using B = PlayerBehavior;

void PlayerBehaviorListener::onStarted() {
    controller = component<PhysicsFirstPersonController>();
    playerHealth = component<Health>();
    // Needs the controller fetched above, as the speed would otherwise read 0.
    MovementStateListener();
}

void PlayerBehaviorListener::ResetGetHideState() {
    // Clearing the timer gives the next Hide or Get its full wait.
    Timer = 0;
    CurrentBehavior = B::Idle;
}

float PlayerBehaviorListener::squaredSpeed() const {
    return controller ? controller->speedCur : 0.0f;
}

void PlayerBehaviorListener::MovementStateListener() {
    float s = squaredSpeed();
    bool run = input::button("Run");
    bool aiming = input::button("Aiming");
    if (run && s > 1)
        MovementState = B::Run;
    else if (s == 0 && aiming)
        MovementState = B::Aiming;
    else if (s > 0 && aiming)
        MovementState = B::AimingWalk;
    else if (s > 0)
        MovementState = B::Walk;
    else
        MovementState = B::Idle;  // s is a squared length: never below 0
}

PlayerBehavior PlayerBehaviorListener::wantedAction(bool fire, bool reload) const {
    if (!fire && !reload) return B::None;
    const WeaponAmmo* a = Ammo.get();
    if (!a) return B::None;
    bool aimed = MovementState == B::Aiming || MovementState == B::AimingWalk;
    bool unlimited = a->Unlimited;
    int bullets = a->bulletCount, spare = a->Magazine;
    // Fire is tested before reload, so holding both shoots while bullets last. On a limited weapon
    // with 0 bullets and 30 spare, fire gives Recharge; with 0 spare as well it gives None.
    if (fire && !aimed && (unlimited || bullets >= 1)) return B::Shot;
    if (fire && !unlimited && bullets == 0 && spare >= 1) return B::Recharge;
    if (fire && aimed && (unlimited || bullets >= 1)) return B::AimingShot;
    if (fire && aimed && !unlimited && bullets <= 0 && spare >= 1) return B::Recharge;
    if (reload && !fire && spare >= 1 && bullets < a->maximalBulletGun) return B::Recharge;
    bool wasShooting = PlayerAction == B::Shot || PlayerAction == B::AimingShot;
    if (!unlimited && bullets == 0 && wasShooting && spare >= 1) return B::Recharge;
    return B::None;
}

void PlayerBehaviorListener::ActionListener() {
    PlayerAction = wantedAction(input::button("Fire1"), input::button("Recharge"));
    PlayerPosition = input::button("SitDown") ? B::Sit : B::Stand;
}

void PlayerBehaviorListener::SetCurrentBehavior() {
    if (hideOrGet(CurrentBehavior) || NextBehavior == B::Hide) return;
    // Running wins over the action: fire held during Run still gives Run.
    NextBehavior =
        MovementState == B::Run || PlayerAction == B::None ? MovementState : PlayerAction;
}

void PlayerBehaviorListener::physicsTick() {
    if (playerHealth && playerHealth->health < 1) return;
    MovementStateListener();
    ActionListener();
    if (hideOrGet(CurrentBehavior)) {
        // At the default 1 s wait and 0.02 s steps, Idle returns after about 50 ticks.
        Timer += physicsStep();
        if (Timer >= WaitingTimer) {
            Timer = 0;
            CurrentBehavior = B::Idle;
        }
        return;
    }
    SetCurrentBehavior();  // leaves a Hide that weapon switching set alone
}

}  // namespace rs
