#pragma once
// Direct Bullet pieces shared by the benchmarks' floors.
#include <btBulletCollisionCommon.h>

namespace benchfloor {

// Static against static never meets, as in the engine's world.
struct StaticPairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !a->isStaticObject() || !b->isStaticObject();
    }
};

}  // namespace benchfloor
