#pragma once
// The blast that both grenades set off where they are: the effect template at the point, a
// damage of 100 to every enemy part in the sphere (walls do not shelter it), and one push of
// the physics layer's blast impulse per rigid body, however many of its colliders are inside.
// Only parts tagged "HitedEnemy" are hurt, so the player never is. Enemies within the noise
// radius hear it and come for the player who set it off.
#include "core/fields.h"
#include "core/math.h"

namespace rs {

inline constexpr int kExplosionDamage = 100;      // per enemy part in range, on top of its own
inline constexpr float kExplosionUpwardLift = 1;  // units the push's centre is taken lower

// The effect alone: a copy of the template at the centre, its particles and sound started.
void playExplosionEffect(const Template& effect, Vec3 centre);
// The effect, the damage, the pushes and the noise.
void explode(const Template& effect, Vec3 centre, float radius, float strength, float noiseRadius);

}  // namespace rs
