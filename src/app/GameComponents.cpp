/*
 * Fills the registry it is given by handing it to each subsystem's own register function in turn.
 * It names no component type itself: a subsystem adds its types behind its own function, and a new
 * subsystem needs a call here.
 */
#include "app/GameComponents.h"

#include "character/CharacterComponents.h"
#include "core/components.h"
#include "enemy/EnemyComponents.h"
#include "gunplay/GunplayComponents.h"
#include "minimap/MinimapComponents.h"
#include "props/PropsComponents.h"
#include "run/MenuComponents.h"
#include "run/RunComponents.h"
#include "store/StoreComponents.h"
#include "weapons/WeaponsComponents.h"

namespace rs {

void registerGameComponents(ComponentRegistry& registry) {
    registerRunComponents(registry);
    registerMenuComponents(registry);
    registerGunplayComponents(registry);
    registerStoreComponents(registry);
    registerMinimapComponents(registry);
    registerCharacterComponents(registry);
    registerPropsComponents(registry);
    registerEnemyComponents(registry);
    registerWeaponsComponents(registry);
}

}  // namespace rs
