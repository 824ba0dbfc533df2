#pragma once
// Turns the free-roam player's virtual input and the character controller's speed into the
// wanted behaviours, once per physics tick, for whichever weapon is in hand. Choices: with fire
// or reload held and no magazine linked (between a switch and the new weapon's start) the
// action is None; without a character controller the speed reads as 0; without a Health on
// the object the player counts as alive.
#include "character/PlayerBehavior.h"
#include "character/WeaponAmmo.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class PhysicsFirstPersonController;
class Health;

class PlayerBehaviorListener : public Component {
public:
    PlayerBehavior PlayerAction = PlayerBehavior::None;
    PlayerBehavior MovementState = PlayerBehavior::None;
    PlayerBehavior PlayerPosition = PlayerBehavior::None;
    PlayerBehavior CurrentBehavior = PlayerBehavior::None;
    PlayerBehavior NextBehavior = PlayerBehavior::None;
    float WaitingTimer = 1.0f;  // seconds Hide or Get may last before falling back to Idle

    static void fields(FieldList<PlayerBehaviorListener>& f) {
        RS_FIELD(f, PlayerAction);
        RS_FIELD(f, MovementState);
        RS_FIELD(f, PlayerPosition);
        RS_FIELD(f, CurrentBehavior);
        RS_FIELD(f, NextBehavior);
        RS_FIELD(f, WaitingTimer);
        RS_OPERATION(f, ResetGetHideState);
    }

    void onStarted() override;
    void physicsTick() override;

    void SetAmmo(WeaponAmmo* newAmmo) { Ammo = newAmmo; }
    void ResetGetHideState();
    void MovementStateListener();
    void ActionListener();
    void SetCurrentBehavior();

    WeaponAmmo* ammo() const { return Ammo.get(); }
    float timer() const { return Timer; }

private:
    static bool hideOrGet(PlayerBehavior b) {
        return b == PlayerBehavior::Hide || b == PlayerBehavior::Get;
    }
    float squaredSpeed() const;
    PlayerBehavior wantedAction(bool fire, bool reload) const;

    Ref<PhysicsFirstPersonController> controller;
    float Timer = 0;  // seconds spent in Hide or Get
    Ref<WeaponAmmo> Ammo;
    Ref<Health> playerHealth;
};

}  // namespace rs
