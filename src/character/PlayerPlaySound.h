#pragma once
// A weapon's animation sounds, once per cycle of each listed state, each also doing the reload
// (RechargeGun, when PartSysContr is set) as it plays; optionally a cartridge in view from 30 %
// to 90 % of the first listed state. Choices: animator and magazine are read through the
// controller at every tick (its start hook may come after ours); an entry without a sound
// still plays its reload; no controller or animator: nothing, no magazine: no reload.
#include <string>
#include <vector>

#include "character/PlayerBehavior.h"
#include "core/animator.h"
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class PlayerBehaviorControl;
class ParticleSystemControlBase;

class PlayerPlaySound : public Component {
public:
    struct BehaviorSound {
        static constexpr int NumbBehavior = 1;  // nothing reads it
        Ref<SoundSource> SoundFromBehavior;
        PlBehavior Behavior;  // only AnimationName is read

        static void fields(FieldList<BehaviorSound>& f) {
            RS_FIELD(f, SoundFromBehavior);
            RS_FIELD(f, Behavior);
        }
    };

    static constexpr int NumbBehSound = 1;

    Ref<ParticleSystemControlBase> plSystemContrl;  // nothing reads it
    bool PartSysContr = true;                       // every played sound also reloads the magazine
    bool soundPlaed = false;                        // played, not re-armed yet
    float percentAnimation = 0.9f;  // cycle fraction (0-1) from which re-arming is timed
    float timer = 0;                // seconds of re-arm timing
    float timeWait = 0.1f;          // seconds from the last tick at percentAnimation to re-arm
    Ref<Object> PatronMesh;         // cartridge shown during the first listed state
    bool showMesh = false;          // enables the cartridge
    std::vector<BehaviorSound> BhSound = std::vector<BehaviorSound>(NumbBehSound);

    static void fields(FieldList<PlayerPlaySound>& f);

    void onStarted() override;
    void physicsTick() override;

    void PlaySound();
    void ShowPatron(const StateReading& now);
    // One tick's steps on a given reading, step seconds of re-arm timing.
    void playOn(const StateReading& now, float step);

    bool rearmTiming() const { return timerStart; }
    bool cartridgeShown() const { return setVisual; }

private:
    Ref<PlayerBehaviorControl> controller;  // on this object, from the start hook
    bool timerStart = false;                // re-arm timing has started
    bool setVisual = false;                 // the cartridge is shown
};

}  // namespace rs
