/*
 * Switches weapons as a small state machine run once per frame. A held button copies the matching
 * list entry into NextAnimator and raises changeAnimation; from then on each frame asks the old
 * weapon to hide and waits for its animation. When that is far enough along, the models are
 * swapped, the new weapon's listener is told to draw, and the flag drops. While the flag is up
 * further requests are ignored, so a switch cannot be redirected halfway.
 */
#include "character/ChangingGun.h"

#include <array>
#include <cstdio>

#include "character/CountAmmo.h"
#include "character/Health.h"
#include "character/PlayerBehaviorControl.h"
#include "character/PlayerBehaviorListener.h"
#include "character/WeaponAmmo.h"
#include "core/input.h"
#include "core/log.h"
#include "core/time.h"

namespace rs::ChangingGunSystem {

namespace {

constexpr std::array<const char*, 10> kButtons = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
constexpr std::size_t kSearchedEntries = 10;  // the first ten may start in hand
constexpr std::size_t kButtonEntries = 11;    // a button is looked up one entry further

// Null when the entry has no control or the control has no listener, so callers test the result
// before use.
PlayerBehaviorListener* listenerOf(const ChangingGun::BlockAnimation& e) {
    return e.scriptAnimators ? e.scriptAnimators->plrBehavior.get() : nullptr;
}

bool isWeaponButton(const std::string& name) {
    for (const char* b : kButtons)
        if (name == b) return true;
    return false;
}

}  // namespace

void ChangingGun::onStarted() {
    checkList();
    SearchCurrentAnimation();
    playerHealth = component<Health>();
}

void ChangingGun::checkList() const {
    std::string place = scenePlace(object()) + ": ChangingGun/EntAnimList/";
    for (std::size_t i = 0; i < EntAnimList.size(); ++i) {
        const BlockAnimation& e = EntAnimList[i];
        // Unused slots, such as those of the default ten-entry list, pass silently; an entry with
        // only animationName set is already reported for its missing parts.
        bool blank = e.animationName.empty() && e.buttonName.empty() && !e.gameObjForAnimator &&
                     !e.animatorObject && !e.scriptAnimators && !e.currentAnimator;
        if (blank) continue;
        std::string at = place + std::to_string(i) + "/";
        if (!isWeaponButton(e.buttonName))
            logError(at + "buttonName: '" + e.buttonName + "' is not a weapon button (1 to 9, 0)");
        if (!e.gameObjForAnimator) logError(at + "gameObjForAnimator: no model object");
        if (!e.animatorObject) logError(at + "animatorObject: no animator");
        if (!e.scriptAnimators) logError(at + "scriptAnimators: no PlayerBehaviorControl");
    }
}

void ChangingGun::pointCounterAt(const BlockAnimation& entry) {
    if (!counterAmmo) return;
    // A weapon without a WeaponAmmo clears the link, which makes the counter keep its last text.
    counterAmmo->Ammo =
        entry.gameObjForAnimator ? entry.gameObjForAnimator->component<WeaponAmmo>() : nullptr;
}

void ChangingGun::SearchCurrentAnimation() {
    for (std::size_t i = 0; i < EntAnimList.size(); ++i) {
        if (!EntAnimList[i].currentAnimator) continue;
        // The first marked entry ends the search either way: if it sits at index 10, nothing
        // starts in hand.
        if (i >= kSearchedEntries) return;
        CurrentAnimator.CopyValues(EntAnimList[i]);
        if (CurrentAnimator.gameObjForAnimator) CurrentAnimator.gameObjForAnimator->setActive(true);
        pointCounterAt(CurrentAnimator);
        return;
    }
}

void ChangingGun::frameTick() {
    // Below 1 health the whole switch freezes, including one already waiting for its hide
    // animation.
    if (playerHealth && playerHealth->health < 1) return;
    WeaponChange();
    ListenerAnimations();
}

void ChangingGun::WeaponChange() {
    // With several buttons held, the first in kButtons order that matches an entry wins, since its
    // request locks out the rest: "2" beats "5", and "0" comes last.
    for (const char* b : kButtons)
        if (input::button(b)) GetAnimatorByButtonName(b);
}

void ChangingGun::GetAnimatorByButtonName(const std::string& butName) {
    if (CurrentAnimator.buttonName == butName || changeAnimation) return;
    for (std::size_t i = 0; i < EntAnimList.size() && i < kButtonEntries; ++i) {
        if (EntAnimList[i].buttonName != butName) continue;
        NextAnimator.CopyValues(EntAnimList[i]);
        pointCounterAt(NextAnimator);
        changeAnimation = true;
        hideWaited_ = 0;
        hideWarned_ = false;
        return;
    }
}

bool ChangingGun::hideDone() {
    if (!CurrentAnimator.gameObjForAnimator && !CurrentAnimator.animatorObject)
        return true;  // nothing in hand to put away
    // Requested again on every waiting frame, not just once at the button press.
    if (PlayerBehaviorListener* l = listenerOf(CurrentAnimator))
        l->NextBehavior = PlayerBehavior::Hide;
    if (CurrentAnimator.animatorObject) {
        StateReading now = CurrentAnimator.animatorObject->currentState(0);
        // The state is checked along with the time, because another state may also be past 0.8
        // when the switch begins.
        if (now.is("BaseLayer.Hide") && now.normalizedTime >= 0.8f) return true;
    }
    hideWaited_ += frameDelta();
    if (hideWaited_ >= kHideWarningSeconds && !hideWarned_) {
        hideWarned_ = true;
        char waited[32];
        std::snprintf(waited, sizeof waited, "%.0f", kHideWarningSeconds);
        logWarning(scenePlace(object()) + ": ChangingGun: weapon '" +
                   CurrentAnimator.animationName + "' has not reached BaseLayer.Hide in " + waited +
                   " s; switching stays locked");
    }
    return false;
}

void ChangingGun::ListenerAnimations() {
    if (!changeAnimation || !hideDone()) return;
    finishSwitch();
}

void ChangingGun::finishSwitch() {
    // The old model goes off before the new one comes on, so two entries sharing one model still
    // end with it active.
    if (CurrentAnimator.gameObjForAnimator) CurrentAnimator.gameObjForAnimator->setActive(false);
    CurrentAnimator.ResetAllValues();
    CurrentAnimator.CopyValues(NextAnimator);
    if (CurrentAnimator.gameObjForAnimator) CurrentAnimator.gameObjForAnimator->setActive(true);
    if (PlayerBehaviorListener* l = listenerOf(CurrentAnimator)) {
        l->CurrentBehavior = PlayerBehavior::Get;
        l->NextBehavior = PlayerBehavior::Idle;
        // scriptAnimators needs no test here: listenerOf returned non-null only by going through
        // it.
        l->SetAmmo(CurrentAnimator.scriptAnimators->Ammo.get());
    }
    changeAnimation = false;
}

}  // namespace rs::ChangingGunSystem
