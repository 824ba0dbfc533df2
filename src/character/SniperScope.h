#pragma once
// The sniper rifle's scope overlay: while the rifle is in hand and the player aims (Aiming,
// AimingShot or AimingWalk), the overlay (a HUD object whose camera view shows the scope
// camera) is up; otherwise, and as soon as the rifle is put away, it is down. Without a
// listener or an overlay nothing happens.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class PlayerBehaviorListener;

class SniperScope : public Component {
public:
    Ref<Object> overlay;                   // shown while aiming through the scope
    Ref<PlayerBehaviorListener> listener;  // the player's

    static void fields(FieldList<SniperScope>& f) {
        RS_FIELD(f, overlay);
        RS_FIELD(f, listener);
    }

    void lateFrameTick() override;
    void onDisabled() override;
};

}  // namespace rs
