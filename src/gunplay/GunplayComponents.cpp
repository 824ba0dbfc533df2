#include "gunplay/GunplayComponents.h"

#include "core/fields.h"
#include "gunplay/BulletScript.h"
#include "gunplay/Grenade.h"
#include "gunplay/GunInventory.h"
#include "gunplay/GunScript.h"
#include "gunplay/ThrownGrenade.h"

namespace rs {

void registerGunplayComponents(ComponentRegistry& registry) {
    registry.add<GunScript>("GunScript");
    registry.add<BulletScript>("BulletScript");
    registry.add<ThrownGrenade>("ThrownGrenade");
    registry.add<Grenade>("Grenade");
    registry.add<GunInventory>("GunInventory");
}

}  // namespace rs
