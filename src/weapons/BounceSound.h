#pragma once
// The knock of a thrown thing hitting something: a hand grenade on the ground, a wall, a crate.
// A grenade that rolls or rests keeps touching, so contacts slower than minSpeed are silent,
// and a knock within minInterval of the last is the same bounce heard once.
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/physics.h"

namespace rs {

class BounceSound : public Component {
public:
    Ref<SoundSource> sound;    // none: the source on this object, taken at the start hook
    float minSpeed = 1;        // metres per second of the contact, >= 0
    float minInterval = 0.1f;  // seconds of game time between two knocks, >= 0

    static void fields(FieldList<BounceSound>& f) {
        RS_FIELD(f, sound);
        RS_FIELD(f, minSpeed, AtLeast{0.0f});
        RS_FIELD(f, minInterval, AtLeast{0.0f});
    }

    void onStarted() override;
    void onCollisionEntered(const Collision& collision) override;

private:
    double lastKnock_ = -1e9;  // game time of the last knock heard
};

}  // namespace rs
