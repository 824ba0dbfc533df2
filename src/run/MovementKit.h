#pragma once
// The first-person kit's movement component on the run player. The run uses two things of it:
// the sound played when a reload completes, and the blood effect it spawns where a hit lands,
// which also plays the guns' shared hit-marker sound. The guns stand on this folder, so a gun
// hands the kit that sound's routine at its start instead of the kit naming the gun.
#include <functional>

#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class SoundSource;

class MovementKit : public Component {
public:
    Ref<SoundSource> reloadSuccessSound;   // may be empty: the gun then logs its absence
    Template bloodEffect;                  // spawned by SpawnBloodEffect
    std::function<void()> hitMarkerSound;  // set by a gun's start; until then no marker plays

    // Spawns the blood effect facing along normal, destroyed 2 seconds later.
    void SpawnBloodEffect(Vec3 point, Vec3 normal);

    static void fields(FieldList<MovementKit>& f) {
        RS_FIELD(f, reloadSuccessSound);
        RS_FIELD(f, bloodEffect);
    }
};

}  // namespace rs
