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

// The engine's fixed physics step: the ticks due once a frame's time is added, with the
// engine's allowance for a sum that rounding leaves just short of a whole step.
struct FixedTicks {
    double pending = 0;
    int due(double frame, double step) {
        pending += frame;
        int n = 0;
        for (; pending + 1e-9 >= step; ++n) pending -= step;
        return n;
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
