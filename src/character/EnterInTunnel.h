#pragma once
// On a tunnel's trigger volume: tells the player's crouch when a collider of the object
// tagged "Player" enters or leaves, so the player cannot stand up under the low roof. One
// volume should cover a whole tunnel: leaving any volume reads as leaving the tunnel.
#include "character/PlayerSitDown.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/physics.h"

namespace rs {

class EnterInTunnel : public Component {
public:
    Ref<PlayerSitDown> playerSitDown;

    static void fields(FieldList<EnterInTunnel>& f) { RS_FIELD(f, playerSitDown); }

    void onTriggerEntered(Collider& other) override;
    void onTriggerExited(Collider& other) override;
};

}  // namespace rs
