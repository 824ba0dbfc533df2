/*
 * Enters the weapon component types into the registry it is handed, one line for each type, and
 * keeps no state of its own.
 */
#include "weapons/WeaponsComponents.h"

#include "core/components.h"
#include "weapons/BounceSound.h"
#include "weapons/BushTimeLife.h"
#include "weapons/DestroyAfterTimeParticle.h"
#include "weapons/ExplosionFlash.h"
#include "weapons/GrenadeGunCollider.h"
#include "weapons/GrenadeHand.h"
#include "weapons/GunControlBehavior.h"
#include "weapons/GunControlSystem.h"
#include "weapons/ParticleSystemGrenade.h"
#include "weapons/ParticleSystemGrenadeHand.h"
#include "weapons/ParticleSystemGun.h"
#include "weapons/ParticleSystemMultiplier.h"
#include "weapons/ParticleSystemShootGun.h"

namespace rs {

// A new component type needs both its include above and a line here. ParticleSystemControlBase has
// no line: its ParticleSystemAction is pure virtual, so no object of that class can be made, only
// of its subclasses.
void registerWeaponsComponents(ComponentRegistry& registry) {
    RS_REGISTER(registry, GunControlBehavior);
    RS_REGISTER(registry, BounceSound);
    RS_REGISTER(registry, GunControlSystem);
    RS_REGISTER(registry, ParticleSystemGrenade);
    RS_REGISTER(registry, ParticleSystemGrenadeHand);
    RS_REGISTER(registry, ParticleSystemGun);
    RS_REGISTER(registry, ParticleSystemShootGun);
    RS_REGISTER(registry, ParticleSystemMultiplier);
    RS_REGISTER(registry, ExplosionFlash);
    RS_REGISTER(registry, BushTimeLife);
    RS_REGISTER(registry, DestroyAfterTimeParticle);
    RS_REGISTER(registry, GrenadeGunCollider);
    RS_REGISTER(registry, GrenadeHand);
}

}  // namespace rs
