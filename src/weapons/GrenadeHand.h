#pragma once
// A thrown hand grenade: it spins in flight (30 and 120 degrees a second about two of its own
// axes) and explodes once its fuse has burnt for timeWait seconds of physics ticks, whatever
// it touched meanwhile. It is removed at once, not at the end of the frame, so that a frame
// of several physics steps cannot set it off twice.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class GrenadeHand : public Component {
public:
    float explosionForce = 4;  // blast impulse at the centre, newton-seconds
    float radius = 10;         // blast radius for damage and push, world units, >= 0
    Template explosion;        // the effect, with a ParticleSystemMultiplier
    bool collisionDetect = false;
    float timeWait = 4;     // fuse, seconds
    float noiseRadius = 0;  // world units: enemies this near the blast hear it

    void physicsTick() override;

    void ExecuteExplosion();
    void PlayPartSysExplosion();
    float fuseTime() const { return timer; }

    static void fields(FieldList<GrenadeHand>& f) {
        RS_FIELD(f, explosionForce);
        RS_FIELD(f, radius, AtLeast{0.0f});
        RS_FIELD(f, explosion, Need::Required);
        RS_FIELD(f, collisionDetect);
        RS_FIELD(f, timeWait);
        RS_FIELD(f, noiseRadius);
    }

private:
    float timer = 0;  // seconds since the grenade came into being
};

}  // namespace rs
