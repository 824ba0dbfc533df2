/*
 * Spawns an explosion effect and applies the blast around it: noise first, then damage, then
 * pushes. One walk over the colliders in the sphere deals the damage and gathers the bodies, which
 * a second loop pushes.
 */
#include "weapons/Explosion.h"

#include <algorithm>
#include <vector>

#include "core/physics.h"
#include "core/scene.h"
#include "core/tags.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyDamage.h"
#include "weapons/ParticleSystemMultiplier.h"

namespace rs {

void playExplosionEffect(const Template& effect, Vec3 centre) {
    // An empty template skips just the effect; explode still goes on to the noise, damage and
    // pushes.
    if (!effect) return;
    Object& fx = spawn(effect);
    fx.setPosition(centre);
    if (auto* m = fx.component<ParticleSystemMultiplier>()) m->ExecPartSystem();
}

void explode(const Template& effect, Vec3 centre, float radius, float strength, float noiseRadius) {
    playExplosionEffect(effect, centre);
    EnemyAI::HearNoise(centre, noiseRadius);
    // Handles, not pointers: a part's damage may end its enemy before the pushes.
    std::vector<Ref<RigidBody>> bodies;
    for (Collider* c : physics::collidersInSphere(centre, radius)) {
        RigidBody* body = c->attachedBody();
        // A body with three colliders in the sphere is listed once. This stands before the tag
        // test so that bodies of untagged objects are pushed too.
        if (body && std::find(bodies.begin(), bodies.end(), Ref<RigidBody>(body)) == bodies.end())
            bodies.emplace_back(body);
        Object& part = c->object();
        if (part.tag != tags::HitedEnemy) continue;
        if (auto* damage = part.component<EnemyDamage>()) damage->SetDamage(kExplosionDamage);
    }
    for (const Ref<RigidBody>& body : bodies)
        if (body)
            body->addBlastForce(strength, centre, radius, kExplosionUpwardLift, ForceMode::Impulse);
}

}  // namespace rs
