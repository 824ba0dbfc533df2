// Physics cost: one frame of 2,000 thin sphere sweeps returning every hit plus one physics
// step of 2,000 dynamic capsules on a floor, through the engine (RigidBody, CapsuleCollider,
// physics::sphereCastEvery, one engine frame with one physics tick) against direct Bullet calls
// doing the same work in a world of the same content (the floor).
//
// Also measures what static colliders cost, their transforms followed every step: the frame
// with 2,000 static boxes beside the capsules, minus the frame without them, per 1,000
// (physics.static_colliders_us_per_1000; Bullet's own upkeep of them included).
//
// The two sides' frames are timed in turn. Prints physics.engine_ms_per_frame and
// physics.floor_ms_per_frame (the median frames), physics.ratio_vs_floor (the median of the
// frames' ratios, only once both sides' sweeps found as many hits and every body ends where
// the floor's does) and physics.static_colliders_us_per_1000.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "Paired.h"
#include "core/physics.h"
#include "core/scene.h"
#include "engine/Engine.h"
#include "engine/Modules.h"

namespace {

// spot() lays these out 50 to a row, so 2,000 bodies fill 40 rows. The engine side, the direct
// Bullet side and the static blocks all use this count.
constexpr int kBodies = 2000;
constexpr int kSweeps = 2000;
constexpr int kFrames = 200;
// The engine's frame length, its physics step and the direct Bullet step all take this value, so
// one frame on either side is one step of equal length.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kRadius = 0.3f, kHeight = 1.8f;

using Clock = std::chrono::steady_clock;

// A grid with 2 units between neighbours, x from -49 to 49 and z from -39 to 39. The integer
// division picks the row: i = 123 gives column 23 and row 2, so (-3, 0.95, -35). The height leaves
// each capsule 0.05 above the floor's top at y = 0.
rs::Vec3 spot(int i) {
    return {(i % 50) * 2.0f - 49, kHeight / 2 + 0.05f, (i / 50) * 2.0f - 39};
}

// The same sweeps for both sides: across the field at body height.
std::vector<rs::Ray> sweeps() {
    // The fixed seed makes every call return the same rays, so both sides can build their own list
    // and still sweep alike.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-50, 50), ang(0, 6.2831853f);
    std::vector<rs::Ray> out;
    for (int i = 0; i < kSweeps; ++i) {
        float a = ang(rng);
        // The direction has unit length, so a sweep length of 100 is 100 world units.
        out.push_back({{pos(rng), 0.9f, pos(rng)}, {std::cos(a), 0, std::sin(a)}});
    }
    return out;
}

struct EngineRun {
    std::unique_ptr<rs::engine::Engine> engine;
    std::vector<rs::Ray> rays = sweeps();
    std::size_t hits = 0;
    std::vector<rs::Object*> bodies;

    explicit EngineRun(bool statics) {
        rs::engine::EngineOptions o;
        o.echoLog = false;
        o.assetsDir = "/nonexistent";
        o.prefsFile = "/tmp/railstrike-bench-prefs.db";
        o.frameLength = kStep;
        o.physicsStep = kStep;  // one physics tick per frame
        engine = std::make_unique<rs::engine::Engine>(o);
        rs::engine::installStandardModules(*engine);
        rs::Object& floor = rs::createObject("Floor");
        floor.setPosition({0, -0.5f, 0});
        floor.addComponent<rs::BoxCollider>().size = {200, 1, 200};
        for (int i = 0; i < kBodies; ++i) {
            rs::Object& b = rs::createObject("Body");
            bodies.push_back(&b);
            b.setPosition(spot(i));
            b.addComponent<rs::RigidBody>().lockRotationX = true;
            b.component<rs::RigidBody>()->lockRotationZ = true;
            auto& c = b.addComponent<rs::CapsuleCollider>();
            c.radius = kRadius;
            c.height = kHeight;
        }
        if (statics)
            for (int i = 0; i < kBodies; ++i) {
                rs::Object& s = rs::createObject("Block");
                s.setPosition(spot(i) + rs::Vec3{1, 0, 1});
                s.addComponent<rs::BoxCollider>().size = {0.3f, 0.3f, 0.3f};
            }
        engine->runFrames(30);  // settle
    }

    // Without sweeps only the engine step is timed, which is what the static collider figure
    // compares. The sweeps run before the step, so they see the poses left by the previous frame.
    double frame(bool withSweeps = true) {
        auto t0 = Clock::now();
        if (withSweeps)
            for (const rs::Ray& r : rays)
                hits += rs::physics::sphereCastEvery(r, 0.001f, 100).size();
        engine->step();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
};

struct AllHits : btCollisionWorld::ConvexResultCallback {
    struct Hit {
        const btCollisionObject* object;
        btVector3 point, normal;
        float distance;
    };
    // Borrowed from the caller, who clears it between sweeps and must keep it alive while the
    // callback is in use.
    std::vector<Hit>& out;
    float length;
    AllHits(std::vector<Hit>& o, float len) : out(o), length(len) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        // The fraction runs from 0 to 1 along the sweep, so 0.25 of a 100 unit sweep is a distance
        // of 25.
        out.push_back({r.m_hitCollisionObject, r.m_hitPointLocal, n, r.m_hitFraction * length});
        // Returned without being lowered, so Bullet does not shorten the sweep and farther objects
        // are still reported.
        return m_closestHitFraction;
    }
};

struct Floor {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the members above it, so they must be declared first and outlive
    // it.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape ground{btVector3(100, 0.5f, 100)};
    // Bullet's capsule height excludes the two round caps: 1.8 - 2 * 0.3 = 1.2.
    btCapsuleShape capsule{kRadius, kHeight - 2 * kRadius};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<rs::Ray> rays = sweeps();
    std::size_t hits = 0;

    Floor() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        floor.setCollisionShape(&ground);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        floor.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&floor);
        btVector3 inertia;
        capsule.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kBodies; ++i) {
            rs::Vec3 p = spot(i);
            // With no motion state, the body takes its pose from the start transform set below.
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &capsule, inertia);
            info.m_startWorldTransform =
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            info.m_linearSleepingThreshold = 0.05f;
            info.m_angularSleepingThreshold = 0.05f;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setAngularFactor(btVector3(0, 1, 0));
            world.addRigidBody(bodies.back().get());
        }
        // Zero substeps makes Bullet advance once by exactly the time given, with no accumulator.
        // The 30 steps match the engine's settling frames.
        for (int i = 0; i < 30; ++i) world.stepSimulation(kStep, 0, kStep);
    }
    // The bodies and the floor object are declared after the world and so die before it; removing
    // them first leaves it no dangling pointers.
    ~Floor() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&floor);
    }

    double frame() {
        auto t0 = Clock::now();
        btSphereShape probe(0.001f);
        // Reused for all rays, so its storage is kept from one sweep to the next.
        std::vector<AllHits::Hit> found;
        for (const rs::Ray& r : rays) {
            found.clear();
            btVector3 from(r.origin.x, r.origin.y, r.origin.z);
            btVector3 dir(r.direction.x, r.direction.y, r.direction.z);
            AllHits cb(found, 100);
            world.convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), from + dir * 100), cb,
                                  0);
            hits += found.size();
        }
        world.stepSimulation(kStep, 0, kStep);
        // The floor reads every moving body back too, as the engine writes its objects.
        volatile float sink = 0;
        // Sleeping bodies are skipped, as their poses have not changed. The volatile sink keeps
        // the reads from being optimised away.
        for (auto& b : bodies)
            if (b->isActive()) sink = sink + b->getWorldTransform().getOrigin().y();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
};

}  // namespace

// Bodies standing apart on the two sides at the end, beyond a tenth of a millimetre.
int apart(const EngineRun& e, const Floor& f) {
    int n = 0;
    for (std::size_t i = 0; i < f.bodies.size(); ++i) {
        rs::Vec3 p = e.bodies[i]->position();
        btVector3 q = f.bodies[i]->getWorldTransform().getOrigin();
        n += (btVector3(p.x, p.y, p.z) - q).length() > 1e-4f;
    }
    return n;
}

int main() {
    bench::WorkCheck check("physics");
    bench::Rounds rounds;
    double plain, withStatics;
    std::size_t engineHits, floorHits;
    int bodiesApart;
    {
        EngineRun engine(false);
        Floor floor;
        // Frame by frame in turn, which side goes first alternating.
        for (int i = 0; i < kFrames; ++i) {
            if (i % 2 == 0) {
                double e = engine.frame();
                rounds.add(e, floor.frame());
            } else {
                double f = floor.frame();
                rounds.add(engine.frame(), f);
            }
        }
        engineHits = engine.hits;
        floorHits = floor.hits;
        bodiesApart = apart(engine, floor);
        std::vector<double> steps;
        for (int i = 0; i < kFrames; ++i) steps.push_back(engine.frame(false));
        plain = bench::median(steps);
    }
    {
        EngineRun engine(true);
        std::vector<double> steps;
        for (int i = 0; i < kFrames; ++i) steps.push_back(engine.frame(false));
        withStatics = bench::median(steps);
    }
    std::printf("# hits per frame: engine %.1f, floor %.1f; bodies apart at the end %d\n",
                double(engineHits) / kFrames, double(floorHits) / kFrames, bodiesApart);
    std::printf("physics.engine_ms_per_frame = %.3f ms\n", rounds.engineMedian());
    std::printf("physics.floor_ms_per_frame = %.3f ms\n", rounds.floorMedian());
    bool same = check.same("sweep hits", static_cast<long long>(engineHits),
                           static_cast<long long>(floorHits));
    if (bodiesApart > 0) {
        check.differs(std::to_string(bodiesApart) + " bodies stand apart at the end");
        same = false;
    }
    if (same) std::printf("physics.ratio_vs_floor = %.3f x\n", rounds.ratio());
    std::printf("physics.static_colliders_us_per_1000 = %.1f us\n",
                (withStatics - plain) * 1000.0 / (kBodies / 1000.0));
    return check.exitCode();
}
