#pragma once
// Direct Bullet pieces shared by the benchmarks' floors.
#include <btBulletDynamicsCommon.h>

namespace benchfloor {

// Static against static never meets, as in the engine's world.
struct StaticPairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !a->isStaticObject() || !b->isStaticObject();
    }
};

// A world set up as the engine's is: static pairs never meet, moved objects are searched for
// new pairs once per step (tree against tree), and only what moves pays for its bounds. A floor
// without the deferred search would be far below what direct Bullet code can do.
struct FloorWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    StaticPairs pairs;

    FloorWorld() {
        world.getPairCache()->setOverlapFilterCallback(&pairs);
        world.setForceUpdateAllAabbs(false);
        broadphase.m_deferedcollide = true;
    }
};

}  // namespace benchfloor
