#include "character/CharacterComponents.h"

#include "character/ChangingGun.h"
#include "character/CountAmmo.h"
#include "character/DropCamera.h"
#include "character/EnterInTunnel.h"
#include "character/Health.h"
#include "character/HoteKey.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/PlayerBehaviorControl.h"
#include "character/PlayerBehaviorListener.h"
#include "character/PlayerSitDown.h"
#include "character/PlayerWalk.h"
#include "character/WeaponAmmo.h"
#include "core/components.h"

namespace rs {

void registerCharacterComponents(ComponentRegistry& registry) {
    RS_REGISTER(registry, WeaponAmmo);
    RS_REGISTER(registry, CountAmmo);
    RS_REGISTER(registry, Health);
    RS_REGISTER(registry, PlayerBehaviorListener);
    RS_REGISTER(registry, PhysicsFirstPersonController);
    RS_REGISTER(registry, PlayerBehaviorControl);
    RS_REGISTER(registry, ChangingGun);
    RS_REGISTER(registry, PlayerWalk);
    RS_REGISTER(registry, PlayerSitDown);
    RS_REGISTER(registry, EnterInTunnel);
    RS_REGISTER(registry, DropCamera);
    RS_REGISTER(registry, HoteKey);
}

}  // namespace rs
