// The run's wave: N released enemies chasing the player on the run map, through the engine
// with the game's own components, against the same work done with direct library calls (the
// floor), for N = 100, 500 and 2,000.
//
// Engine side: assets/scenes/GameFPS.json loaded as the game loads it (its navigation mesh
// baked by Recast, the player carried to the first stop, the pistol arriving after 0.5 s), and
// N copies of the enemy templates (Walker, Runner, Brute in turn) spawned active over the
// street ahead of the player, tagged "Enemy". Every enemy runs its start hook and its frame
// tick (a chase through its NavAgent, the run or attack animation, the strike distance), its
// NavAgent walks (Detour crowd with avoidance for the first 256, the run map's crowd capacity;
// plain path following for the rest), its Animator advances, its CapsuleCollider follows it
// every physics step, and the pistol sweeps a 0.001 sphere 100 units along the camera's centre
// ray every physics tick, shooting what it finds. Strikes and shots are made harmless (enemy
// Damage 0, gun damage 0) so that the chase goes on for the whole measurement. The level's
// own wave (three enemies, released one by one) walks too; the floor does not count it.
//
// Floor: the same mesh (the engine's bake), a dtCrowd of the same capacity holding the same
// agents with the same parameters and plain Detour path following (findPath +
// findStraightPath, the engine's re-plan rule) for the rest, all chasing the player's position;
// each frame the per-enemy distance check and animation switch, a yaw turn towards the motion,
// and a plain loop over animation records (time of the run or attack state, the attack's exit
// back to running); each 0.02 s a Bullet world holding the map's boxes and N static capsules
// gets the capsules moved to the agents, steps, and takes one thin sphere sweep (0.001, 100
// units, every hit, each object kept once) from the camera along its forward axis.
//
// Both sides warm up 2 simulated seconds and are then timed over the same 10 simulated
// seconds, in alternating one-second slices so that a busy machine weighs on both alike; the
// best of three rounds is kept.
//
// Prints wave.realtime_factor_n<N> (simulated seconds per wall second, engine),
// wave.floor_realtime_factor_n<N>, wave.ratio_vs_floor_n<N> (engine wall time / floor wall
// time), and wave.realtime_factor (the N = 500 figure).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DetourFloors.h"
#include "GameEngine.h"
#include "app/GameComponents.h"
#include "core/navigation.h"
#include "core/physics.h"
#include "core/render.h"
#include "core/resources.h"
#include "core/scene.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/navigation/Navigation.h"
#include "engine/world/SceneSwitcher.h"
#include "gunplay/GunScript.h"
#include "run/Enemy.h"
#include "run/PlayerController.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPhysicsStep = 0.02f;
constexpr int kWarmFrames = 120;  // 2 s: the player reaches its stop, the pistol arrives
constexpr int kSliceFrames = 60;
constexpr int kSlices = 10;  // 10 timed simulated seconds
constexpr int kRounds = 3;
constexpr int kFloorSettleFrames = 10;  // paths planned from where the engine's agents stand
constexpr float kSweepRadius = 0.001f, kSweepLength = 100;

using Clock = std::chrono::steady_clock;

const char* const kTemplates[] = {"Enemies/Walker", "Enemies/Runner", "Enemies/Brute"};

std::vector<rs::Vec3> spawnPoints(int n) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-14, 14), z(8, 100);
    std::vector<rs::Vec3> out;
    for (int i = 0; i < n; ++i) out.push_back({x(rng), 0, z(rng)});
    return out;
}

btVector3 bt(rs::Vec3 v) {
    return {v.x, v.y, v.z};
}

// What the floor copies from the engine's scene: the mesh, the agents as they stand after
// their start hooks, the map's boxes, the player and the camera's centre ray.
struct AgentTraits {
    rs::Vec3 position;
    float speed, acceleration, radius, height, stoppingDistance, replanDistance;
    float capsuleRadius, capsuleHeight;
    rs::Vec3 capsuleCentre;
};
struct BoxSpec {
    rs::Vec3 position, halfSize;
    rs::Quat rotation;
};

struct EngineWave {
    std::unique_ptr<rs::engine::Engine> engine;
    // Weak references: an enemy the level kills and removes reads as empty, never dangles.
    std::vector<rs::Ref<rs::Enemy>> enemies;
    int n;

    explicit EngineWave(int count) : n(count) {
        engine = gameEngine("wave", "GameFPS");
        std::vector<rs::Template> templates;
        for (const char* t : kTemplates) templates.push_back(rs::loadTemplate(t));
        std::vector<rs::Vec3> at = spawnPoints(n);
        for (int i = 0; i < n; ++i) {
            rs::Object& e = rs::spawn(templates[i % 3], at[i], rs::Quat{});
            e.tag = "Enemy";
            rs::Enemy* enemy = e.component<rs::Enemy>();
            enemy->enemyInformation.Damage = 0;
            // The workload is the chase: the gun's shots must not thin it out, whatever the
            // template's health (a health-0 enemy dies at the first hit, even a harmless one).
            enemy->enemyInformation.Health = 1e9f;
            enemies.push_back(enemy);
        }
        for (int f = 0; f < kWarmFrames; ++f) {
            engine->step();
            makeHarmless();
        }
    }

    // The level's own enemies and the guns come and go during the warm-up.
    void makeHarmless() {
        for (rs::Enemy* e : rs::findComponents<rs::Enemy>(true)) e->enemyInformation.Damage = 0;
        for (rs::GunScript* g : rs::findComponents<rs::GunScript>(true)) g->damage = 0;
    }

    void run(int frames) {
        for (int f = 0; f < frames; ++f) engine->step();
    }

    const dtNavMesh* mesh() const {
        return engine->module<rs::engine::NavigationModule>()->query()->getAttachedNavMesh();
    }

    std::vector<AgentTraits> agents() const {
        std::vector<AgentTraits> out;
        for (const rs::Ref<rs::Enemy>& e : enemies) {
            if (!e) continue;
            auto* a = e->component<rs::NavAgent>();
            auto* c = e->component<rs::CapsuleCollider>();
            out.push_back({e->object().position(), a->speed, a->acceleration, a->radius, a->height,
                           a->stoppingDistance, a->replanDistance, c->radius, c->height,
                           c->center});
        }
        return out;
    }

    std::vector<BoxSpec> boxes() const {
        std::vector<BoxSpec> out;
        for (rs::BoxCollider* b : rs::findComponents<rs::BoxCollider>()) {
            rs::Object& o = b->object();
            out.push_back({o.position() + o.rotation() * b->center, b->size * 0.5f, o.rotation()});
        }
        return out;
    }

    rs::Vec3 player() const { return rs::PlayerController::instance->object().position(); }
    rs::Ray aim() const { return rs::render::mainCamera()->rayThroughViewport({0.5f, 0.5f}); }

    int dead() const {
        int d = 0;
        for (const rs::Ref<rs::Enemy>& e : enemies) d += e ? e->die : 1;
        return d;
    }
    int striking() const {
        int s = 0;
        for (const rs::Ref<rs::Enemy>& e : enemies) s += e && e->noMove;
        return s;
    }
};

// Every object the sweep touches, once, at its nearest.
struct EveryObject : btCollisionWorld::ConvexResultCallback {
    struct Found {
        const btCollisionObject* object;
        btVector3 point, normal;
        float distance;
    };
    std::vector<Found>& found;
    explicit EveryObject(std::vector<Found>& f) : found(f) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 normal = normalInWorld ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        float d = r.m_hitFraction * kSweepLength;
        auto same = std::find_if(found.begin(), found.end(), [&](const Found& f) {
            return f.object == r.m_hitCollisionObject;
        });
        if (same == found.end())
            found.push_back({r.m_hitCollisionObject, r.m_hitPointLocal, normal, d});
        else if (d < same->distance)
            *same = {r.m_hitCollisionObject, r.m_hitPointLocal, normal, d};
        return m_closestHitFraction;
    }
};

// Static against static never meets, as in the engine's world.
struct StaticPairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !a->isStaticObject() || !b->isStaticObject();
    }
};

struct FloorWave {
    enum AnimState { kRun, kAttack };
    static constexpr float kRunRate = 1 / 0.8f, kAttackRate = 1 / 1.1f;
    struct Agent {
        AgentTraits traits;
        int crowd = -1;
        benchfloor::PathFollower::Agent path;
        float pos[3];
        float yaw = 0;
        bool noMove = false;
        // The animator's record.
        AnimState state = kRun;
        float time = 0, blend = 0;
        bool fresh = true;
        // The capsule.
        btCollisionObject capsule;
        std::unique_ptr<btCapsuleShape> shape;
        btTransform pose;
    };

    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    dtQueryFilter filter;
    benchfloor::PathFollower pather{query, filter};
    std::vector<std::unique_ptr<Agent>> agents;
    float player[3];
    rs::Ray aim;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    StaticPairs pairs;
    std::vector<std::unique_ptr<btBoxShape>> boxShapes;
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    std::vector<EveryObject::Found> found;
    double physicsTime = 0;
    std::size_t hits = 0;

    FloorWave(const EngineWave& e) {
        const dtNavMesh* mesh = e.mesh();
        query->init(mesh, 4096);
        filter.setIncludeFlags(1);
        filter.setExcludeFlags(0);
        rs::engine::NavSettings settings;
        crowd->init(settings.crowdCapacity, std::max(settings.agentRadius * 2, 1.0f),
                    const_cast<dtNavMesh*>(mesh));
        rs::Vec3 p = e.player();
        player[0] = p.x, player[1] = p.y, player[2] = p.z;
        aim = e.aim();

        world.getPairCache()->setOverlapFilterCallback(&pairs);
        world.setForceUpdateAllAabbs(false);
        for (const BoxSpec& b : e.boxes()) {
            boxShapes.push_back(std::make_unique<btBoxShape>(bt(b.halfSize)));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(boxShapes.back().get());
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setActivationState(ISLAND_SLEEPING);
            o->setWorldTransform(
                btTransform(btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w),
                            bt(b.position)));
            world.addCollisionObject(o.get(), 1, -1);
            boxes.push_back(std::move(o));
        }
        // Agents start where the engine's stand after warming up, and are in the crowd in the
        // same order as the engine placed them.
        int inCrowd = 0;
        for (const AgentTraits& s : e.agents()) {
            auto a = std::make_unique<Agent>();
            a->traits = s;
            float c[3] = {s.position.x, s.position.y, s.position.z};
            dtPolyRef ref;
            query->findNearestPoly(c, benchfloor::kExtents, &filter, &ref, a->pos);
            dtVcopy(a->path.pos, a->pos);
            if (inCrowd < settings.crowdCapacity) {
                dtCrowdAgentParams q =
                    benchfloor::crowdParams(s.radius, s.height, s.acceleration, s.speed);
                a->crowd = crowd->addAgent(a->pos, &q);
                inCrowd += a->crowd >= 0;
            }
            a->shape = std::make_unique<btCapsuleShape>(
                s.capsuleRadius, std::max(0.0f, s.capsuleHeight - 2 * s.capsuleRadius));
            a->capsule.setCollisionShape(a->shape.get());
            a->capsule.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            a->capsule.setActivationState(ISLAND_SLEEPING);
            a->pose = capsulePose(*a);
            a->capsule.setWorldTransform(a->pose);
            world.addCollisionObject(&a->capsule, 1, -1);
            agents.push_back(std::move(a));
        }
    }
    ~FloorWave() {
        for (auto& a : agents) world.removeCollisionObject(&a->capsule);
        for (auto& b : boxes) world.removeCollisionObject(b.get());
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    static btTransform capsulePose(const Agent& a) {
        btQuaternion q(btVector3(0, 1, 0), a.yaw);
        btVector3 at(a.pos[0], a.pos[1], a.pos[2]);
        return btTransform(q, at + btMatrix3x3(q) * bt(a.traits.capsuleCentre));
    }

    void physicsStep() {
        // The gun's tick comes before the world's step, as in the engine.
        found.clear();
        btSphereShape probe(kSweepRadius);
        btVector3 from = bt(aim.origin);
        EveryObject cb(found);
        world.convexSweepTest(
            &probe, btTransform(btQuaternion::getIdentity(), from),
            btTransform(btQuaternion::getIdentity(), from + bt(aim.direction) * kSweepLength), cb,
            0);
        hits += found.size();
        for (auto& a : agents) {
            btTransform pose = capsulePose(*a);
            if (pose == a->pose) continue;
            a->pose = pose;
            a->capsule.setWorldTransform(pose);
            world.updateSingleAabb(&a->capsule);
        }
        world.stepSimulation(kPhysicsStep, 0, kPhysicsStep);
    }

    void chase(Agent& a) {
        if (a.crowd < 0) {
            pather.retarget(a.path, player, a.traits.replanDistance);
            return;
        }
        float h;
        if (!benchfloor::keepsPath(query, a.path.targetRef, a.path.planned, player,
                                   a.traits.replanDistance, h)) {
            float on[3];
            dtVcopy(a.path.planned, player);
            query->findNearestPoly(player, benchfloor::kExtents, &filter, &a.path.targetRef, on);
            crowd->requestMoveTarget(a.crowd, a.path.targetRef, on);
        } else {
            float end[3] = {player[0], h, player[2]};
            dtCrowdAgent* ag = crowd->getEditableAgent(a.crowd);
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID)
                ag->corridor.moveTargetPosition(end, query, &filter);
            dtVcopy(ag->targetPos, end);
        }
    }

    static void play(Agent& a, AnimState s, float blend) {
        a.state = s;
        a.time = 0;
        a.fresh = true;
        a.blend = blend;
    }

    // The enemy's frame tick.
    void think(Agent& a) {
        if (!a.noMove) {
            chase(a);
            if (a.state != kRun) play(a, kRun, 0);
        }
        float d = dtVdist(a.pos, player);
        if (d < rs::Enemy::kStrikeRange) {
            a.noMove = true;
            if (a.state != kAttack) play(a, kAttack, 0);
        } else {
            a.noMove = false;
        }
    }

    void turn(Agent& a, const float* before, float dt) {
        float vx = (a.pos[0] - before[0]) / dt, vz = (a.pos[2] - before[2]) / dt;
        if (vx * vx + vz * vz < 1e-6f) return;
        float want = std::atan2(vx, vz);
        float diff = std::remainder(want - a.yaw, 6.2831853f);
        float most = 540 * rs::kDegToRad * dt;
        a.yaw += std::clamp(diff, -most, most);
    }

    void animate(Agent& a, float dt) {
        if (a.blend > 0) a.blend = std::max(0.0f, a.blend - dt);
        bool fresh = a.fresh;
        a.fresh = false;
        if (a.state == kRun) {
            a.time += dt * kRunRate;
            return;
        }
        float from = a.time;
        a.time = std::min(1.0f, a.time + dt * kAttackRate);
        if (a.time >= 1 && (from < 1 || fresh)) play(a, kRun, 0.1f);
    }

    void frame() {
        physicsTime += kDt;
        while (physicsTime + 1e-9 >= kPhysicsStep) {
            physicsTime -= kPhysicsStep;
            physicsStep();
        }
        for (auto& a : agents) think(*a);
        crowd->update(kDt, nullptr);
        for (auto& a : agents) {
            float before[3];
            dtVcopy(before, a->pos);
            if (a->crowd >= 0) {
                dtVcopy(a->pos, crowd->getAgent(a->crowd)->npos);
            } else {
                benchfloor::PathFollower::follow(a->path, kDt, a->traits.speed,
                                                 a->traits.acceleration,
                                                 a->traits.stoppingDistance);
                dtVcopy(a->pos, a->path.pos);
            }
            turn(*a, before, kDt);
            animate(*a, kDt);
        }
    }

    void run(int frames) {
        for (int f = 0; f < frames; ++f) frame();
    }

    int striking() const {
        int s = 0;
        for (auto& a : agents) s += a->noMove;
        return s;
    }
};

struct Figures {
    double engineSeconds = 1e30, floorSeconds = 1e30;
    int engineStriking = 0, floorStriking = 0, dead = 0;
    double floorHitsPerStep = 0;
};

template <class F>
double timed(F f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

Figures measure(int n) {
    Figures out;
    for (int round = 0; round < kRounds; ++round) {
        EngineWave engine(n);
        FloorWave floor(engine);
        floor.run(kFloorSettleFrames);
        double te = 0, tf = 0;
        for (int s = 0; s < kSlices; ++s) {
            te += timed([&] { engine.run(kSliceFrames); });
            tf += timed([&] { floor.run(kSliceFrames); });
        }
        if (te < out.engineSeconds) {
            out.engineSeconds = te;
            out.engineStriking = engine.striking();
            out.dead = engine.dead();
        }
        if (tf < out.floorSeconds) {
            out.floorSeconds = tf;
            out.floorStriking = floor.striking();
            out.floorHitsPerStep =
                double(floor.hits) /
                ((kFloorSettleFrames + kSlices * kSliceFrames) * kDt / kPhysicsStep);
        }
    }
    return out;
}

}  // namespace

int main() {
    const int counts[] = {100, 500, 2000};
    const double simulated = kSlices * kSliceFrames * kDt;
    double headline = 0;
    for (int n : counts) {
        Figures f = measure(n);
        std::printf(
            "# n=%d: engine %.3f s, floor %.3f s for %.1f simulated s; striking: engine "
            "%d, floor %d; dead %d; floor sweep hits per step %.1f\n",
            n, f.engineSeconds, f.floorSeconds, simulated, f.engineStriking, f.floorStriking,
            f.dead, f.floorHitsPerStep);
        double factor = simulated / f.engineSeconds;
        if (n == 500) headline = factor;
        std::printf("wave.realtime_factor_n%d = %.2f x\n", n, factor);
        std::printf("wave.floor_realtime_factor_n%d = %.2f x\n", n, simulated / f.floorSeconds);
        std::printf("wave.ratio_vs_floor_n%d = %.2f x\n", n, f.engineSeconds / f.floorSeconds);
        std::fflush(stdout);
    }
    std::printf("wave.realtime_factor = %.2f x\n", headline);
    return 0;
}
