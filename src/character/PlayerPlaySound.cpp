/*
 * Plays a listed animation state's sound once, then waits for a listed state to run late in its
 * cycle before sounding again. Each physics tick passes one animator reading through the steps in
 * order: play, time the re-arming, and, if enabled, show or hide the cartridge. soundPlaed blocks
 * a repeat, and timerStart lets the timer count.
 */
#include "character/PlayerPlaySound.h"

#include "character/EffectCycle.h"
#include "character/PlayerBehaviorControl.h"
#include "character/WeaponAmmo.h"
#include "core/time.h"
#include "weapons/ParticleSystemControlBase.h"

namespace rs {

namespace {
// The cartridge is in view over this part of each cycle.
constexpr float kPatronShow = 0.3f;
constexpr float kPatronHide = 0.9f;
}  // namespace

void PlayerPlaySound::fields(FieldList<PlayerPlaySound>& f) {
    RS_FIELD(f, plSystemContrl);
    RS_FIELD(f, PartSysContr);
    RS_FIELD(f, soundPlaed);
    RS_FIELD(f, percentAnimation);
    RS_FIELD(f, timer);
    RS_FIELD(f, timeWait);
    RS_FIELD(f, PatronMesh);
    RS_FIELD(f, showMesh);
    RS_FIELD(f, BhSound);
}

void PlayerPlaySound::onStarted() {
    controller = component<PlayerBehaviorControl>();
}

void PlayerPlaySound::physicsTick() {
    PlaySound();
}

void PlayerPlaySound::PlaySound() {
    if (!controller || !controller->CurAnimator) return;
    playOn(controller->CurAnimator->currentState(0), physicsStep());
}

void PlayerPlaySound::playOn(const StateReading& now, float step) {
    // Armed: the first listed state that is current plays its sound (and the reload).
    if (!soundPlaed) {
        for (BehaviorSound& entry : BhSound) {
            if (!now.is(entry.Behavior.AnimationName)) continue;
            timer = 0;
            if (SoundSource* sound = entry.SoundFromBehavior.get()) sound->play();
            soundPlaed = true;
            WeaponAmmo* ammo = controller ? controller->Ammo.get() : nullptr;
            if (PartSysContr && ammo) ammo->RechargeGun();
            break;
        }
    }
    // Re-arm timing restarts at every tick a listed state is late in its cycle.
    float late = percentAnimation + static_cast<float>(effectCycle(now));
    for (const BehaviorSound& entry : BhSound) {
        if (!now.is(entry.Behavior.AnimationName) || now.normalizedTime < late) continue;
        timer = 0;
        timerStart = true;
        break;
    }
    if (soundPlaed && timerStart) {
        // Each late tick zeroes the timer first, so with 0.02 s steps and a timeWait of 0.1 it
        // stays at 0.02 until the late part ends, and only then climbs to the limit.
        timer += step;
        if (timer >= timeWait) {
            soundPlaed = false;
            timerStart = false;
        }
    }
    if (showMesh) ShowPatron(now);
}

void PlayerPlaySound::ShowPatron(const StateReading& now) {
    // The empty test must come first, as front() on an empty vector is undefined.
    if (BhSound.empty() || !now.is(BhSound.front().Behavior.AnimationName)) return;
    float t = now.normalizedTime;
    float c = static_cast<float>(effectCycle(now));
    Object* mesh = PatronMesh.get();
    // With c = 0 the mesh goes on at the first tick from 0.3 to 0.9 and off at a later one from
    // 0.9; setVisual limits setActive to these changes and flips even without a mesh.
    if (c + kPatronShow <= t && t <= c + kPatronHide && !setVisual) {
        if (mesh) mesh->setActive(true);
        setVisual = true;
    } else if (t >= c + kPatronHide && setVisual) {
        if (mesh) mesh->setActive(false);
        setVisual = false;
    }
}

}  // namespace rs
