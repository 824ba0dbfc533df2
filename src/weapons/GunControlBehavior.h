#pragma once
// Turns the progress of the weapon model's animator states into the weapon's actions: at
// percentStart of a watched state the sound, the muzzle effect, one hitscan volley and one
// bullet of the magazine (the first action); past percentStartSecond the spawner's own action
// (the second action), at most once between two first actions. A looping state fires its
// first action once per cycle; a non-looping one when its start fraction is reached, and the
// counter is cleared past 0.9 so that a later play of the same state fires again.
//
// Choice: after a frame hitch in which a whole cycle of a looping state passed between two
// ticks, the cycle index runs ahead of `iteration`; the current cycle's first action then
// fires once and the counter resynchronises, instead of the gun going silent in that state.
#include <string>
#include <vector>

#include "core/ammo.h"
#include "core/animator.h"
#include "core/animterms.h"
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"
#include "weapons/GunControlSystem.h"
#include "weapons/ParticleSystemControlBase.h"

namespace rs {

struct AnimationList {
    std::string animationName;     // a state of animator layer 0
    float percentStart = 0;        // cycle fraction of the first action
    float percentStartSecond = 0;  // cycle fraction past which the second action fires
    Ref<SoundSource> audioForAnimation;

    static void fields(FieldList<AnimationList>& f) {
        RS_FIELD(f, animationName);
        RS_FIELD(f, percentStart);
        RS_FIELD(f, percentStartSecond);
        RS_FIELD(f, audioForAnimation);
    }
};

class GunControlBehavior : public Component {
public:
    static constexpr int numAnimation = 1;  // default length of animList

    Ref<ParticleSystemControlBase> partSysContr;  // muzzle effect and second action
    bool GunConrlSysEnable = true;                // the first action requests a volley
    Ref<GunControlSystem> gunContrlSys;
    std::vector<AnimationList> animList = std::vector<AnimationList>(numAnimation);

    void onStarted() override;
    void frameTick() override;

    void PlaySound();
    void ExecuteAction();
    void ExecuteSecondAction();
    // The timing step on a given reading of layer 0's current state; PlaySound passes the
    // animator's.
    void timingStep(const StateReading& state);

    int currentIteration() const { return iteration; }
    bool secondActionDone() const { return secondAction; }

    static void fields(FieldList<GunControlBehavior>& f) {
        RS_FIELD(f, partSysContr, Need::Required);
        RS_FIELD(f, GunConrlSysEnable);
        RS_FIELD(f, gunContrlSys);
        RS_FIELD(f, animList);
    }

private:
    void entryStep(const AnimationList& e, const StateReading& state);
    void fire(const AnimationList& e);

    Ref<Animator> animator;
    Ref<Ammunition> Ammo;  // the magazine on this object
    int iteration = 0;
    bool action = false;
    bool secondAction = false;
    std::string currentAnimation;
};

}  // namespace rs
