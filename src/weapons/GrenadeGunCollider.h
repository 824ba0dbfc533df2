#pragma once
// A launched grenade: the first collision of any kind, the player's own body included, sets
// it off where it is, and it removes itself at once so that a second contact in the same step
// cannot explode it again.
#include "core/fields.h"
#include "core/object.h"
#include "core/physics.h"

namespace rs {

class GrenadeGunCollider : public Component {
public:
    float explosionForce = 4;  // blast impulse at the centre, newton-seconds
    float radius = 10;         // blast radius for damage and push, world units, >= 0
    Template explosion;        // the effect, with a ParticleSystemMultiplier
    bool collisionDetect = false;
    float timeWait = 2;
    float noiseRadius = 0;  // world units: enemies this near the blast hear it

    void onCollisionEntered(const Collision& collision) override;

    void ExecuteExplosion();
    void PlayPartSysExplosion();

    static void fields(FieldList<GrenadeGunCollider>& f) {
        RS_FIELD(f, explosionForce);
        RS_FIELD(f, radius, AtLeast{0.0f});
        RS_FIELD(f, explosion, Need::Required);
        RS_FIELD(f, collisionDetect);
        RS_FIELD(f, timeWait);
        RS_FIELD(f, noiseRadius);
    }
};

}  // namespace rs
