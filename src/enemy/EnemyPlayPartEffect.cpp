/*
 * Each tick reads the animator's current state and starts or stops the particle systems of the
 * matching entries by how far the cycle has run. A looping state restarts its effect once per
 * cycle, tracked in `nI`; a state that does not loop drives its effect during its first cycle
 * only. Nothing clears `EnemyDeath`, so death ends the playback.
 */
#include "enemy/EnemyPlayPartEffect.h"

#include "core/animterms.h"
#include "enemy/EnemyHealth.h"

namespace rs {

void EnemyPlayPartEffect::fields(FieldList<EnemyPlayPartEffect>& f) {
    RS_FIELD(f, animator, Need::Required);
    RS_FIELD(f, EnmHealth, Need::Required);
    RS_FIELD(f, animList);
}

void EnemyPlayPartEffect::physicsTick() {
    // Runs before the death check, so an effect started on the tick of death is stopped again just
    // below.
    if (!EnemyDeath) PlayParticleEffect();
    if (EnmHealth && EnmHealth->health <= 0 && !EnemyDeath) {
        EnemyDeath = true;
        StopParticleEffect();
    }
}

void EnemyPlayPartEffect::PlayParticleEffect() {
    if (animator) playFor(animator->currentState());
}

void EnemyPlayPartEffect::playFor(const StateReading& current) {
    float t = current.normalizedTime;
    int ci = cycleIndex(t);
    float c = static_cast<float>(ci);
    for (AnimationList& e : animList) {
        // With `percentStart` 0.2 in cycle 3 the entry waits until t reaches 3.2.
        if (!current.is(e.animationName) || ci < 0 || t < e.percentStart + c) continue;
        ParticleSystem* p = e.partSys.get();
        if (!p) continue;
        if (current.loop) {
            // `nI` begins at 0, so cycle 0 does not count as new; the branch below starts a
            // stopped effect there instead.
            if (nI != ci) {
                nI = ci;
                p->play();
            } else if (ci == 0 && p->isStopped()) {
                p->play();
            }
            if (t >= e.percentStop + c) p->stop();
        }
        if (ci == 0 && !current.loop) {
            if (t < e.percentStop)
                p->play();
            else
                p->stop();
        }
    }
}

void EnemyPlayPartEffect::StopParticleEffect() {
    for (AnimationList& e : animList)
        if (e.partSys) e.partSys->stop();
}

}  // namespace rs
