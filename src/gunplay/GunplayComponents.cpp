/*
 * Enters the gunplay component types in the given registry, one RS_REGISTER line for each class; a
 * new gunplay component needs its header included here and a line of its own.
 */
#include "gunplay/GunplayComponents.h"

#include "core/components.h"
#include "gunplay/BulletScript.h"
#include "gunplay/Grenade.h"
#include "gunplay/GunHud.h"
#include "gunplay/GunInventory.h"
#include "gunplay/GunScript.h"
#include "gunplay/ThrownGrenade.h"

namespace rs {

void registerGunplayComponents(ComponentRegistry& registry) {
    RS_REGISTER(registry, GunScript);
    RS_REGISTER(registry, BulletScript);
    RS_REGISTER(registry, ThrownGrenade);
    RS_REGISTER(registry, Grenade);
    RS_REGISTER(registry, GunInventory);
    RS_REGISTER(registry, GunHud);
}

}  // namespace rs
