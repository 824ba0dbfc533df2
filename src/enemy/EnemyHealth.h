#pragma once
// A free-roam enemy's health and the colliders switched off at its death. Health only falls
// and has no lower bound. Empty slots of the collider list (the default list has one) are
// skipped, so an enemy whose data leaves a slot empty still dies cleanly.
#include <vector>

#include "core/fields.h"
#include "core/object.h"
#include "core/physics.h"

namespace rs {

class EnemyHealth : public Component {
public:
    int health = 100;  // alive while above 0; >= 0 in data, may go below in play
    std::vector<Ref<Collider>> colliderList{Ref<Collider>{}};  // disabled at death, in order

    // Every enabled enemy health, in the order they were enabled: what an onlooker (the
    // free-roam autopilot) reads each frame instead of searching every object of the scene. An
    // entry reads empty once its component is gone.
    static inline std::vector<Ref<EnemyHealth>> live;

    static void fields(FieldList<EnemyHealth>& f) {
        RS_FIELD(f, health, AtLeast{0});
        RS_FIELD(f, colliderList);
    }

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    void SetDamage(int damage) { health -= damage; }
    void DeactivateCollider();
};

}  // namespace rs
