#pragma once
// Shows an object of the player (the crosshair) only while the player is not aiming: the
// current behaviour Aiming, AimingShot or AimingWalk hides it, any other shows it. It acts only
// on a change from what it believes (Actived), so whoever else shows or hides the object in
// between is left alone. Without a listener or an object nothing happens.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class PlayerBehaviorListener;

class AimingShowHide : public Component {
public:
    Ref<Object> Aiming;  // shown while not aiming

    static void fields(FieldList<AimingShowHide>& f) { RS_FIELD(f, Aiming); }

    void onStarted() override;
    void physicsTick() override;

    bool believedActive() const { return Actived; }

private:
    Ref<PlayerBehaviorListener> listener;  // on this object, from the start hook
    bool Actived = true;                   // whether Aiming is believed active
};

}  // namespace rs
