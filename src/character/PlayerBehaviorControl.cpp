/*
 * Each frame compares the animator's current state with the behaviour the listener wants and pulls
 * the matching table row's trigger, then cuts off shots and reloads that the magazine no longer
 * allows. The order matters: StopCurAnimation runs after SetNewBehavior, so its Idle overwrites
 * the behaviour just recorded. The listener is shared state, with NextBehavior read here and
 * CurrentBehavior written back. The start hook hands it this weapon's magazine and reports table
 * names the animator lacks.
 */
#include "character/PlayerBehaviorControl.h"

#include "character/PlayerBehaviorListener.h"
#include "character/WeaponAmmo.h"
#include "core/log.h"

namespace rs {

using B = PlayerBehavior;

void PlayerBehaviorControl::onStarted() {
    Ammo = component<WeaponAmmo>();
    if (plrBehavior)
        plrBehavior->SetAmmo(Ammo.get());
    else
        logError(scenePlace(object()) + ": PlayerBehaviorControl/plrBehavior: no listener set");
    CurAnimator = component<Animator>();
    checkAgainstAnimator();
}

void PlayerBehaviorControl::checkAgainstAnimator() const {
    std::string place = scenePlace(object()) + ": PlayerBehaviorControl/";
    if (!CurAnimator || !CurAnimator->hasController()) {
        logError(place + "CurAnimator: no working animator on the object");
        return;
    }
    std::string in = " in animator controller '" + CurAnimator->controller + "'";
    for (std::size_t i = 0; i < Triggers.size(); ++i) {
        const structTrigger& row = Triggers[i];
        std::string at = place + "Triggers/" + std::to_string(i);
        // An empty name or "None" marks an unused cell and is not reported; the row stays in the
        // table either way.
        if (!row.TriggerName.empty() && row.TriggerName != "None" &&
            !CurAnimator->hasTrigger(row.TriggerName))
            logError(at + "/TriggerName: no trigger '" + row.TriggerName + "'" + in);
        if (!row.AnimationName.empty() && row.AnimationName != "None" &&
            !CurAnimator->hasState(row.AnimationName))
            logError(at + "/AnimationName: no state '" + row.AnimationName + "'" + in);
    }
    for (std::size_t i = 0; i < BlockedAnimation.size(); ++i)
        if (!CurAnimator->hasState(BlockedAnimation[i]))
            logError(place + "BlockedAnimation/" + std::to_string(i) + ": no state '" +
                     BlockedAnimation[i] + "'" + in);
    for (const char* own : {"Idle", "Shot", "AimingShot", "Recharge"})
        if (!CurAnimator->hasTrigger(own))
            logWarning(place + "CurAnimator: no trigger '" + own + "'" + in);
}

void PlayerBehaviorControl::pull(const std::string& trigger) {
    if (CurAnimator->hasTrigger(trigger)) CurAnimator->setTrigger(trigger);
}

void PlayerBehaviorControl::release(const std::string& trigger) {
    if (CurAnimator->hasTrigger(trigger)) CurAnimator->resetTrigger(trigger);
}

void PlayerBehaviorControl::frameTick() {
    // The two steps below use both pointers unchecked, so this test has to come first.
    if (!CurAnimator || !plrBehavior) return;
    SetNewBehavior();
    StopCurAnimation();
}

PlayerBehaviorControl::structTrigger PlayerBehaviorControl::GetCurrentBehavior() const {
    structTrigger found = emptyRow();
    if (!CurAnimator) return found;
    StateReading now = CurAnimator->currentState(0);
    for (const structTrigger& row : Triggers)
        if (now.is(row.AnimationName)) found = row;  // the last match counts
    return found;
}

PlayerBehaviorControl::structTrigger PlayerBehaviorControl::GetNextBehavior() const {
    if (!plrBehavior) return emptyRow();
    // The first match wins here, while GetCurrentBehavior takes the last, so row order matters
    // when rows share a behaviour or a state.
    for (const structTrigger& row : Triggers)
        if (row.Behavior == plrBehavior->NextBehavior) return row;
    return emptyRow();
}

// Tells whether a protected state still holds the change back. With c = 0, t = 0.5 sets the block
// and returns true; at t = 0.85 the loop sets it too, but the 0.8 test after it clears it, so the
// change passes. A block left from an earlier frame whose state is gone returns true once more
// while clearing itself.
bool PlayerBehaviorControl::holdsChange(const StateReading& now) {
    float t = now.normalizedTime;
    int c = cycleIndex(t);
    bool matched = false;
    for (const std::string& name : BlockedAnimation) {
        if (!now.is(name)) continue;
        matched = true;
        if (t < static_cast<float>(c) + 0.9f) {
            ChangeBehaviorBlock = true;
            NameAnimationBlocking = name;
            break;
        }
        ChangeBehaviorBlock = false;
    }
    if (ChangeBehaviorBlock && now.is(NameAnimationBlocking) &&
        static_cast<double>(t) > static_cast<double>(c) + 0.8)
        ChangeBehaviorBlock = false;
    if (!ChangeBehaviorBlock) return false;
    // Left the protected state: free again, but the change waits for the next frame.
    if (!matched) ChangeBehaviorBlock = false;
    return true;
}

void PlayerBehaviorControl::SetNewBehavior() {
    structTrigger cur = GetCurrentBehavior();
    structTrigger next = GetNextBehavior();
    if (!BlockedAnimation.empty() && holdsChange(CurAnimator->currentState(0))) return;
    ChangeBehaviorBlock = false;
    // Done before the early return, so that wanting a behaviour without bullets re-arms the click
    // even when no trigger is pulled.
    if (!next.enableAmmo) clicked_ = false;
    if (next.Behavior == B::None || next.Behavior == cur.Behavior ||
        plrBehavior->CurrentBehavior == B::Hide)
        return;
    if (cur.TriggerName != "None") release(cur.TriggerName);
    // The wanted behaviour is recorded even when an empty gun turns the trigger into "Idle".
    plrBehavior->CurrentBehavior = next.Behavior;
    bool loaded = Ammo && Ammo->bulletCount >= 1;
    bool refused = next.enableAmmo && !loaded;
    if (refused && !clicked_)
        if (SoundSource* s = emptySound.get()) s->play();
    clicked_ = refused;
    pull(!refused ? next.TriggerName : std::string("Idle"));
}

void PlayerBehaviorControl::StopCurAnimation() {
    structTrigger cur = GetCurrentBehavior();
    StateReading now = CurAnimator->currentState(0);
    bool empty = !Ammo || Ammo->bulletCount == 0;
    // A missing magazine counts as empty here but never as full below. Taking back both shot
    // triggers keeps a pending one from starting another shot.
    if (cur.enableAmmo && now.is(cur.AnimationName) && empty) {
        release("Shot");
        release("AimingShot");
        plrBehavior->CurrentBehavior = B::Idle;
    }
    if (cur.chargingLimit && Ammo && Ammo->bulletCount == Ammo->maximalBulletGun) {
        release("Recharge");
        plrBehavior->CurrentBehavior = B::Idle;
    }
}

}  // namespace rs
