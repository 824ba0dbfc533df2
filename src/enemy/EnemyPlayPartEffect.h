#pragma once
// Keeps a free-roam enemy's particle effects running between a start and a stop fraction of
// its animator states, and silences them all for good on the first tick its health is used
// up. One cycle index `nI` serves every entry, so of two entries on one looping state only
// the first is restarted at each new cycle.
#include <string>
#include <vector>

#include "core/animator.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/particles.h"

namespace rs {

class EnemyHealth;

struct EnemyEffectEntry {
    std::string animationName;  // watched layer-0 state
    float percentStart = 0;     // fraction of a cycle (0-1) from which the effect runs
    float percentStop = 0;      // fraction of a cycle from which it is stopped
    Ref<ParticleSystem> partSys;

    static void fields(FieldList<EnemyEffectEntry>& f) {
        RS_FIELD(f, animationName);
        RS_FIELD(f, percentStart);
        RS_FIELD(f, percentStop);
        RS_FIELD(f, partSys);
    }
};

class EnemyPlayPartEffect : public Component {
public:
    using AnimationList = EnemyEffectEntry;
    static inline int numAnimation = 1;  // length of the default list

    Ref<Animator> animator;
    int nI = 0;  // cycle index in which a looping state last started its effect
    Ref<EnemyHealth> EnmHealth;
    std::vector<AnimationList> animList{AnimationList{}};

    static void fields(FieldList<EnemyPlayPartEffect>& f);

    void physicsTick() override;

    void PlayParticleEffect();
    void playFor(const StateReading& current);  // the same on a given reading
    void StopParticleEffect();

private:
    bool EnemyDeath = false;  // dead: every effect was stopped once
};

}  // namespace rs
