/*
 * Answers a hit on a building block in two passes, first gathering the bodies nearby and then
 * pushing them.
 */
#include "props/PlayerCollisionDetection.h"

#include <algorithm>
#include <vector>

#include "core/physics.h"
#include "core/tags.h"

namespace rs {

void PlayerCollisionDetection::onCollisionEntered(const Collision& collision) {
    if (!collision.object || collision.object->tag != tags::BuildingBlock) return;
    Vec3 centre = object().position();
    std::vector<RigidBody*> bodies;
    for (Collider* c : physics::collidersInSphere(centre, kCollectRadius)) {
        // Several colliders can share one body, and a collider without one is passed over.
        RigidBody* body = c->attachedBody();
        if (body && std::find(bodies.begin(), bodies.end(), body) == bodies.end())
            bodies.push_back(body);
    }
    // The blast radius is wider than the search, so the search decides which bodies are pushed.
    for (RigidBody* body : bodies)
        body->addBlastForce(kStrength, centre, kBlastRadius, kUpwardLift, ForceMode::Impulse);
}

}  // namespace rs
