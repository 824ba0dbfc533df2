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
// findStraightPath, the engine's re-plan rule) for the rest, all chasing the player's position
// and halted while in strike range, as each enemy halts its agent;
// each frame the per-enemy distance check and animation switch, a yaw turn towards the motion,
// and a plain loop over animation records (time of the run or attack state, the attack's exit
// back to running) that poses each enemy's parts as the engine's animator does: the state's
// clip sampled, faded into the run after an attack, and put on each part's rest pose in one
// array of part transforms; each 0.02 s a Bullet world holding the map's boxes and N static
// capsules gets the capsules moved to the agents, steps, and takes one thin sphere sweep
// (0.001, 100 units, every hit, each object kept once and found again through a mark on it)
// from the camera along its forward axis.
//
// Both sides warm up 2 simulated seconds and are then timed over the same 10 simulated
// seconds, in alternating one-second slices so that a busy machine weighs on both alike; the
// best of five rounds is kept: a busy spell on a shared machine slows the engine's larger
// working set more than the floor's, and fewer rounds let one spell decide the figure.
//
// With --standard it runs the standard wave instead (see "The standard wave" in
// docs/physics-navigation.md), a workload another engine can rebuild, with plain path
// following and with the crowd, for N = 500 and 2,000: two fresh runs of each, timed second by
// second with the two sides in turn. Its floor puts each body where its agent stands once per
// physics tick, after the eye's sweep, as the engine's colliders follow their objects, and
// builds the bodies at the first sweep, as the engine builds its colliders. It prints
// wave.standard_ms_per_sim_s_<case> and wave.standard_floor_ms_per_sim_s_<case> (the median
// timed second of each side) and wave.standard_ratio_vs_floor_<case> (the median of the
// seconds' ratios), the ratio only once both sides took the same physics ticks, strikes and
// sweep hits and every agent ends where the engine's does.
//
// Prints wave.realtime_factor_n<N> (simulated seconds per wall second, engine),
// wave.floor_realtime_factor_n<N>, wave.ratio_vs_floor_n<N> (engine wall time / floor wall
// time), and wave.realtime_factor (the N = 500 figure).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BulletFloors.h"
#include "DetourFloors.h"
#include "GameEngine.h"
#include "Paired.h"
#include "app/GameComponents.h"
#include "core/navigation.h"
#include "core/physics.h"
#include "core/render.h"
#include "core/resources.h"
#include "core/scene.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/animation/AnimClips.h"
#include "engine/animation/Animation.h"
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
constexpr int kRounds = 5;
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
    // The animator's controller and the rest pose of each part its clips move (the template's
    // placement, which the engine's animator takes at its first pose).
    const rs::engine::AnimatorController* controller;
    const std::vector<rs::engine::PartPose>* rest;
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
        restPoses(templates);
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

    std::vector<const rs::engine::AnimatorController*> controllers;
    std::vector<std::vector<rs::engine::PartPose>> rests;

    void restPoses(const std::vector<rs::Template>& templates) {
        auto* anim = engine->module<rs::engine::AnimationModule>();
        for (const rs::Template& t : templates) {
            std::string error;
            const auto* c =
                anim->controller(t.object->component<rs::Animator>()->controller, error);
            if (!c) {
                std::fprintf(stderr, "wave: %s\n", error.c_str());
                std::exit(1);
            }
            controllers.push_back(c);
            std::vector<rs::engine::PartPose>& rest = rests.emplace_back();
            for (const std::string& path : c->parts) {
                rs::Object* part = t.object->find(path);
                rest.push_back(part
                                   ? rs::engine::PartPose{part->localPosition(),
                                                          part->localRotation(), part->localScale()}
                                   : rs::engine::PartPose{});
            }
        }
    }

    // The level's own enemies and the guns come and go during the warm-up.
    void makeHarmless() {
        for (rs::Enemy* e : rs::findComponents<rs::Enemy>(true)) e->enemyInformation.Damage = 0;
        for (rs::GunScript* g : rs::findComponents<rs::GunScript>(true)) g->damage = 0;
    }

    void run(int frames) { stepFrames(*engine, frames); }

    const dtNavMesh* mesh() const { return bakedNavMesh(*engine); }

    std::vector<AgentTraits> agents() const {
        std::vector<AgentTraits> out;
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            const rs::Ref<rs::Enemy>& e = enemies[i];
            if (!e) continue;
            auto* a = e->component<rs::NavAgent>();
            auto* c = e->component<rs::CapsuleCollider>();
            out.push_back({e->object().position(), a->speed, a->acceleration, a->radius, a->height,
                           a->stoppingDistance, a->replanDistance, c->radius, c->height, c->center,
                           controllers[i % 3], &rests[i % 3]});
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
    int sweep;
    EveryObject(std::vector<Found>& f, int mark) : found(f), sweep(mark) {}
    // An object met before in this sweep carries its mark and its place in `found`, so each
    // later result for it is one comparison rather than a search.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 normal = normalInWorld ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        float d = r.m_hitFraction * kSweepLength;
        auto* o = const_cast<btCollisionObject*>(r.m_hitCollisionObject);
        if (o->getUserIndex2() != sweep) {
            o->setUserIndex2(sweep);
            o->setUserIndex3(static_cast<int>(found.size()));
            found.push_back({o, r.m_hitPointLocal, normal, d});
        } else if (Found& same = found[static_cast<std::size_t>(o->getUserIndex3())];
                   d < same.distance) {
            same = {o, r.m_hitPointLocal, normal, d};
        }
        return m_closestHitFraction;
    }
};

struct FloorWave {
    enum AnimState { kRun, kAttack };
    static constexpr float kRunRate = 1 / 0.8f, kAttackRate = 1 / 1.1f, kFade = 0.1f;
    struct Agent {
        AgentTraits traits;
        int crowd = -1;
        benchfloor::PathFollower::Agent path;
        float pos[3];
        float yaw = 0;
        bool noMove = false;
        // Halted while striking, as the enemy halts its agent; a crowd agent's move target is
        // dropped then and asked for again (`end`, on `path.targetRef`) when it goes on.
        bool stopped = false, crowdStopped = false;
        float end[3];
        // The animator's record, and where its parts' local transforms stand in `poses`.
        AnimState state = kRun;
        float time = 0, blend = 0;
        bool fresh = true;
        int runState = 0, attackState = 0;
        std::size_t poseAt = 0;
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

    benchfloor::FloorWorld bullet;
    btDiscreteDynamicsWorld& world = bullet.world;
    std::vector<std::unique_ptr<btBoxShape>> boxShapes;
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    std::vector<EveryObject::Found> found;
    int sweeps = 0;
    // Every part's local transform, the agents' parts side by side, as direct code keeps a
    // crowd's skeletons; and the pose being made.
    std::vector<rs::engine::PartPose> poses;
    std::vector<rs::engine::PartPose> posing, fading;
    benchfloor::FixedTicks physicsTicks;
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
            const rs::engine::AnimLayer& layer = s.controller->layers[0];
            a->runState = layer.findState("Run");
            a->attackState = layer.findState("Attack(1)");
            a->poseAt = poses.size();
            poses.insert(poses.end(), s.rest->begin(), s.rest->end());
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
        EveryObject cb(found, ++sweeps);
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
        benchfloor::retargetCrowd(*crowd, query, filter, a.crowd, a.path, player,
                                  a.traits.replanDistance);
        dtVcopy(a.end, crowd->getAgent(a.crowd)->targetPos);
    }

    void halt(Agent& a) {
        if (a.crowd < 0 || a.stopped == a.crowdStopped) return;
        a.crowdStopped = a.stopped;
        if (a.stopped) {
            crowd->resetMoveTarget(a.crowd);
            return;
        }
        crowd->requestMoveTarget(a.crowd, a.path.targetRef, a.end);
        a.path.endHeld = false;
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
        a.stopped = d < rs::Enemy::kStrikeRange;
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
        if (a.time >= 1 && (from < 1 || fresh)) play(a, kRun, kFade);
    }

    // The animator's pose: the clip of the state sampled (faded from the attack's last pose into
    // the run while a fade lasts), each part's offset put on its rest pose.
    void pose(Agent& a) {
        const rs::engine::AnimatorController& c = *a.traits.controller;
        const rs::engine::AnimLayer& layer = c.layers[0];
        rs::AnimatorLayerRun run;
        run.current = a.state == kRun ? a.runState : a.attackState;
        run.time = a.time;
        if (a.blend > 0) {
            run.current = a.attackState, run.time = 1;
            run.next = a.runState, run.nextTime = a.time;
            run.duration = kFade, run.elapsed = kFade - a.blend;
        }
        rs::engine::poseLayer(layer, run, c.parts.size(), posing, fading);
        const std::vector<rs::engine::PartPose>& rest = *a.traits.rest;
        for (int p : layer.parts) {
            const rs::engine::PartPose& off = posing[p];
            rs::engine::PartPose& out = poses[a.poseAt + p];
            out.position = rest[p].position + off.position;
            out.rotation = rest[p].rotation * off.rotation;
            out.scale = rs::scale(rest[p].scale, off.scale);
        }
    }

    void frame() {
        for (int n = physicsTicks.due(kDt, kPhysicsStep); n > 0; --n) physicsStep();
        for (auto& a : agents) think(*a);
        for (auto& a : agents) halt(*a);
        crowd->update(kDt, nullptr);
        for (auto& a : agents) {
            float before[3];
            dtVcopy(before, a->pos);
            if (a->crowd >= 0) {
                dtVcopy(a->pos, crowd->getAgent(a->crowd)->npos);
            } else if (a->stopped) {
                a->path.speed = 0;
            } else {
                benchfloor::PathFollower::follow(a->path, kDt, a->traits.speed,
                                                 a->traits.acceleration,
                                                 a->traits.stoppingDistance);
                dtVcopy(a->pos, a->path.pos);
            }
            turn(*a, before, kDt);
            animate(*a, kDt);
            pose(*a);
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

// Wall seconds of both sides over `slices` slices taken in turn, so that a busy spell of the
// machine weighs on both alike.
template <class A, class B>
std::pair<double, double> inTurn(int slices, A a, B b) {
    std::pair<double, double> seconds{0, 0};
    for (int s = 0; s < slices; ++s) {
        seconds.first += timed(a);
        seconds.second += timed(b);
    }
    return seconds;
}

Figures measure(int n) {
    Figures out;
    for (int round = 0; round < kRounds; ++round) {
        EngineWave engine(n);
        FloorWave floor(engine);
        floor.run(kFloorSettleFrames);
        auto [te, tf] = inTurn(
            kSlices, [&] { engine.run(kSliceFrames); }, [&] { floor.run(kSliceFrames); });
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

// ---- The standard wave ---------------------------------------------------------------------
// A fixed workload another engine can rebuild (docs/physics-navigation.md, "The standard
// wave"): open ground with eight boxes, a player standing at the origin, N enemies chasing it
// from a spiral 20 to 48 units out and starting again from their spawn point after a strike.

constexpr float kStandardEye = 1.6f;
constexpr float kStandardStrike = 1.5f;  // feet to feet
constexpr float kStandardRadius = 0.4f, kStandardHeight = 1.8f;
constexpr float kStandardAcceleration = 8;  // the agents' default
constexpr int kStandardSlices = 10;         // timed simulated seconds
constexpr int kStandardRounds = 2;          // fresh engines and floors, timed second by second
// At the end each agent stands where the engine's does, to within this (m): both walk the same
// corridors on the same mesh with the same arithmetic, so only rounding may part them.
constexpr float kStandardPlaceTolerance = 1e-3f;

float standardSpeed(int i) {
    return 3 + 0.5f * static_cast<float>(i % 5);  // 3, 3.5, 4, 4.5, 5
}

// Golden-angle spiral: enemy i at angle i * 137.5 degrees, its distance growing evenly from
// 20 to 48 units with the index.
std::vector<rs::Vec3> standardSpawns(int n) {
    const float golden = 3.14159265f * (3 - std::sqrt(5.0f));
    std::vector<rs::Vec3> out;
    for (int i = 0; i < n; ++i) {
        float r = 20 + 28 * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        float a = golden * static_cast<float>(i);
        out.push_back({r * std::sin(a), 0, r * std::cos(a)});
    }
    return out;
}

// The eight 2 m boxes stand on the ground 10 units out, every 45 degrees from +z.
std::vector<rs::Vec3> standardBoxes() {
    std::vector<rs::Vec3> out;
    for (int k = 0; k < 8; ++k) {
        float a = static_cast<float>(k) * 3.14159265f / 4;
        out.push_back({10 * std::sin(a), 1, 10 * std::cos(a)});
    }
    return out;
}

std::string standardScene(int n) {
    std::string s = R"({"navigation": {"agentRadius": 0.4, "agentHeight": 1.8, "agentClimb": 0.9,
  "maxSlope": 45, "cellSize": 0.3, "cellHeight": 0.2, "crowdCapacity": )" +
                    std::to_string(n) + R"(},
 "objects": [
  {"name": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [100, 1, 100], "navArea": "Walkable"}]})";
    int k = 0;
    for (rs::Vec3 b : standardBoxes()) {
        char line[256];
        std::snprintf(line, sizeof line,
                      R"(,
  {"name": "Box%d", "position": [%.4f, %.4f, %.4f],
   "components": [{"type": "BoxCollider", "size": [2, 2, 2], "navArea": "Obstacle"}]})",
                      k++, static_cast<double>(b.x), static_cast<double>(b.y),
                      static_cast<double>(b.z));
        s += line;
    }
    return s + "\n]}\n";
}

// The player's eye: one thin sweep along the view every physics tick.
class StandardEye : public rs::Component {
public:
    std::size_t hits = 0;
    int ticks = 0;
    void physicsTick() override {
        rs::Object& o = object();
        rs::Ray view{o.position() + rs::Vec3{0, kStandardEye, 0}, o.forward()};
        hits += rs::physics::sphereCastEvery(view, kSweepRadius, kSweepLength).size();
        ++ticks;
    }
};

// An enemy's frame tick: a strike sends it back to its spawn point, and it chases the player.
class StandardChaser : public rs::Component {
public:
    rs::Vec3 spawn;
    rs::Object* player = nullptr;
    rs::NavAgent* agent = nullptr;
    int strikes = 0;
    void frameTick() override {
        rs::Vec3 target = player->position();
        if (rs::distance(object().position(), target) < kStandardStrike) {
            agent->warp(spawn);
            ++strikes;
        }
        agent->setDestination(target);
    }
};

struct StandardEngine {
    std::unique_ptr<rs::engine::Engine> engine;
    rs::Object* player = nullptr;
    StandardEye* eye = nullptr;
    std::vector<rs::Ref<StandardChaser>> chasers;

    StandardEngine(int n, bool crowd) {
        auto dir = std::filesystem::temp_directory_path() / "railstrike-bench-wave-standard";
        std::filesystem::create_directories(dir / "assets" / "scenes");
        std::filesystem::copy_file("assets/project.json", dir / "assets" / "project.json",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(dir / "assets" / "scenes" / "Standard.json") << standardScene(n);
        rs::engine::EngineOptions o;
        o.echoLog = false;
        o.assetsDir = dir / "assets";
        o.prefsFile = dir / "prefs.db";
        engine = std::make_unique<rs::engine::Engine>(o);
        rs::engine::installStandardModules(*engine);
        engine->registry().add<StandardEye>("StandardEye");
        engine->registry().add<StandardChaser>("StandardChaser");
        std::string error;
        if (!engine->scenes().loadNow("Standard", error)) {
            std::fprintf(stderr, "wave --standard: the scene did not load: %s\n", error.c_str());
            std::exit(1);
        }
        player = &rs::createObject("Player");
        eye = &player->addComponent<StandardEye>();
        std::vector<rs::Vec3> at = standardSpawns(n);
        for (int i = 0; i < n; ++i) {
            rs::Object& e = rs::createObject("Enemy");
            e.setActive(false);  // joins the mesh and the world once set up
            e.setPosition(at[i]);
            auto& a = e.addComponent<rs::NavAgent>();
            a.speed = standardSpeed(i);
            a.acceleration = kStandardAcceleration;
            a.angularSpeed = 0;  // upright capsules: nothing to turn
            a.radius = kStandardRadius;
            a.height = kStandardHeight;
            a.avoidance = crowd;
            auto& c = e.addComponent<rs::CapsuleCollider>();
            c.radius = kStandardRadius;
            c.height = kStandardHeight;
            c.center = {0, kStandardHeight / 2, 0};
            auto& chaser = e.addComponent<StandardChaser>();
            chaser.spawn = at[i];
            chaser.player = player;
            chaser.agent = &a;
            e.setActive(true);
            chasers.push_back(&chaser);
        }
        engine->step();  // start hooks, the first plans
    }

    void run(int frames) { stepFrames(*engine, frames); }
    const dtNavMesh* mesh() const { return bakedNavMesh(*engine); }
    int strikes() const {
        int k = 0;
        for (const rs::Ref<StandardChaser>& c : chasers) k += c ? c->strikes : 0;
        return k;
    }
};

// The same workload on Bullet and Detour directly, on the engine's baked mesh.
struct StandardFloor {
    struct Agent {
        float spawn[3];
        float pos[3];
        float speed = 0;
        int crowd = -1;
        benchfloor::PathFollower::Agent path;
        btCollisionObject body;
        btTransform pose;
    };

    bool useCrowd;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    dtQueryFilter filter;
    benchfloor::PathFollower pather{query, filter};
    std::vector<std::unique_ptr<Agent>> agents;
    float player[3] = {0, 0, 0};
    float playerOnMesh[3];
    dtPolyRef playerRef = 0;

    benchfloor::FloorWorld bullet;
    btDiscreteDynamicsWorld& world = bullet.world;
    btBoxShape groundShape{btVector3(50, 0.5f, 50)};
    btBoxShape boxShape{btVector3(1, 1, 1)};
    btCapsuleShape capsule{kStandardRadius, kStandardHeight - 2 * kStandardRadius};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<EveryObject::Found> found;
    int sweeps = 0;
    benchfloor::FixedTicks physicsTicks;
    std::size_t hits = 0;
    int ticks = 0, strikes = 0;
    bool bodiesInWorld = false;

    StandardFloor(const dtNavMesh* mesh, int n, bool withCrowd) : useCrowd(withCrowd) {
        query->init(mesh, 4096);
        filter.setIncludeFlags(1);
        filter.setExcludeFlags(0);
        crowd->init(n, 1.0f, const_cast<dtNavMesh*>(mesh));
        addStatic(groundShape, {0, -0.5f, 0});
        for (rs::Vec3 b : standardBoxes()) addStatic(boxShape, b);
        std::vector<rs::Vec3> at = standardSpawns(n);
        for (int i = 0; i < n; ++i) {
            auto a = std::make_unique<Agent>();
            a->spawn[0] = at[i].x, a->spawn[1] = at[i].y, a->spawn[2] = at[i].z;
            a->speed = standardSpeed(i);
            a->body.setCollisionShape(&capsule);
            a->body.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            a->body.setActivationState(ISLAND_SLEEPING);
            respawn(*a);
            agents.push_back(std::move(a));
        }
        frame();  // as the engine's first frame
    }
    ~StandardFloor() {
        if (bodiesInWorld)
            for (auto& a : agents) world.removeCollisionObject(&a->body);
        for (auto& o : statics) world.removeCollisionObject(o.get());
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    void addStatic(btCollisionShape& shape, rs::Vec3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setActivationState(ISLAND_SLEEPING);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
        world.addCollisionObject(o.get(), 1, -1);
        statics.push_back(std::move(o));
    }

    btTransform poseOf(const Agent& a) const {
        return btTransform(btQuaternion::getIdentity(),
                           btVector3(a.pos[0], a.pos[1] + kStandardHeight / 2, a.pos[2]));
    }

    // Onto the mesh at the spawn point, in the crowd afresh, with a new plan due.
    void respawn(Agent& a) {
        dtPolyRef ref;
        query->findNearestPoly(a.spawn, benchfloor::kExtents, &filter, &ref, a.pos);
        dtVcopy(a.path.pos, a.pos);
        a.path.corners.clear();
        a.path.speed = 0;
        a.path.targetRef = 0;
        a.path.endHeld = false;
        if (!useCrowd) return;
        if (a.crowd >= 0) crowd->removeAgent(a.crowd);
        dtCrowdAgentParams q = benchfloor::crowdParams(kStandardRadius, kStandardHeight,
                                                       kStandardAcceleration, a.speed);
        a.crowd = crowd->addAgent(a.pos, &q);
    }

    // The eye's sweep sees the bodies where the last tick left them; then, as the engine's
    // colliders follow their objects once per physics tick, each body that moved since is put
    // where its agent stands, and the world steps.
    void physicsStep() {
        bool placing = !bodiesInWorld;
        if (placing) placeBodies();
        found.clear();
        btSphereShape probe(kSweepRadius);
        btVector3 eye(player[0], player[1] + kStandardEye, player[2]);
        EveryObject cb(found, ++sweeps);
        world.convexSweepTest(
            &probe, btTransform(btQuaternion::getIdentity(), eye),
            btTransform(btQuaternion::getIdentity(), eye + btVector3(0, 0, kSweepLength)), cb, 0);
        hits += found.size();
        ++ticks;
        if (!placing) moveBodies();
        world.stepSimulation(kPhysicsStep, 0, kPhysicsStep);
    }

    void moveBodies() {
        for (auto& a : agents) {
            btTransform pose = poseOf(*a);
            if (pose == a->pose) continue;
            a->pose = pose;
            a->body.setWorldTransform(pose);
            world.updateSingleAabb(&a->body);
        }
    }

    // The engine builds a collider's Bullet object when the first query or physics tick after
    // the collider joined needs it (here the eye's first sweep), where its agent stands then,
    // with the bounds of its shape alone (a moved object's bounds carry Bullet's contact
    // margin): a sweep grazing an agent finds it or not by those bounds.
    void placeBodies() {
        bodiesInWorld = true;
        for (auto& a : agents) {
            a->pose = poseOf(*a);
            a->body.setWorldTransform(a->pose);
            world.addCollisionObject(&a->body, 1, -1);
        }
    }

    void chase(Agent& a) {
        if (a.crowd < 0) {
            pather.retarget(a.path, player, 0.5f);
            return;
        }
        benchfloor::retargetCrowd(*crowd, query, filter, a.crowd, a.path, player, 0.5f);
    }

    void frame() {
        for (int n = physicsTicks.due(kDt, kPhysicsStep); n > 0; --n) physicsStep();
        for (auto& a : agents) {
            if (dtVdist(a->pos, player) < kStandardStrike) {
                respawn(*a);
                ++strikes;
            }
            chase(*a);
        }
        if (useCrowd) crowd->update(kDt, nullptr);
        for (auto& a : agents) {
            if (a->crowd >= 0) {
                dtVcopy(a->pos, crowd->getAgent(a->crowd)->npos);
            } else {
                benchfloor::PathFollower::follow(a->path, kDt, a->speed, kStandardAcceleration, 0);
                dtVcopy(a->pos, a->path.pos);
            }
        }
    }

    void run(int frames) {
        for (int f = 0; f < frames; ++f) frame();
    }
};

// What each side did over the timed seconds, to be the same before a ratio is printed.
struct StandardWork {
    long long strikes = 0, ticks = 0, hits = 0;
};

struct StandardFigures {
    bench::Rounds rounds;  // one per timed second
    StandardWork engine, floor;
    bool samePlaces = true;
};

// Where the two sides' agents stand apart at the end: a floor that walked its agents otherwise
// would time other work.
bool sameStandardPlaces(const StandardEngine& e, const StandardFloor& f, bench::WorkCheck& check,
                        const std::string& name) {
    int apart = 0;
    float most = 0;
    for (std::size_t i = 0; i < f.agents.size(); ++i) {
        const rs::Ref<StandardChaser>& c = e.chasers[i];
        if (!c) continue;
        rs::Vec3 p = c->object().position();
        const float* q = f.agents[i]->pos;
        float d = std::sqrt((p.x - q[0]) * (p.x - q[0]) + (p.y - q[1]) * (p.y - q[1]) +
                            (p.z - q[2]) * (p.z - q[2]));
        most = std::max(most, d);
        apart += d > kStandardPlaceTolerance;
    }
    if (apart == 0) return true;
    check.differs("standard " + name + ": " + std::to_string(apart) +
                  " agents stand apart at the end, the farthest " + std::to_string(most) + " m");
    return false;
}

StandardFigures measureStandard(int n, bool crowd, bench::WorkCheck& check,
                                const std::string& name) {
    StandardFigures out;
    for (int round = 0; round < kStandardRounds; ++round) {
        StandardEngine engine(n, crowd);
        StandardFloor floor(engine.mesh(), n, crowd);
        int strikes0 = engine.strikes(), floorStrikes0 = floor.strikes;
        int ticks0 = engine.eye->ticks, floorTicks0 = floor.ticks;
        std::size_t hits0 = engine.eye->hits, floorHits0 = floor.hits;
        out.rounds.add(bench::inTurn(
            kStandardSlices, [&] { engine.run(kSliceFrames); }, [&] { floor.run(kSliceFrames); }));
        out.engine.strikes += engine.strikes() - strikes0;
        out.engine.ticks += engine.eye->ticks - ticks0;
        out.engine.hits += static_cast<long long>(engine.eye->hits - hits0);
        out.floor.strikes += floor.strikes - floorStrikes0;
        out.floor.ticks += floor.ticks - floorTicks0;
        out.floor.hits += static_cast<long long>(floor.hits - floorHits0);
        out.samePlaces = sameStandardPlaces(engine, floor, check, name) && out.samePlaces;
    }
    return out;
}

int runStandard() {
    bench::WorkCheck check("wave --standard");
    const double simulated = kStandardRounds * kStandardSlices * kSliceFrames * kDt;
    for (bool crowd : {false, true}) {
        for (int n : {500, 2000}) {
            std::string name = std::string(crowd ? "crowd_" : "") + "n" + std::to_string(n);
            StandardFigures f = measureStandard(n, crowd, check, name);
            std::printf(
                "# standard %s: per timed second (median of %zu) engine %.4f s, floor %.4f s; "
                "over %.1f simulated s: physics ticks engine %lld, floor %lld; strikes engine "
                "%lld, floor %lld; sweep hits engine %lld, floor %lld\n",
                name.c_str(), f.rounds.engine.size(), f.rounds.engineMedian(),
                f.rounds.floorMedian(), simulated, f.engine.ticks, f.floor.ticks, f.engine.strikes,
                f.floor.strikes, f.engine.hits, f.floor.hits);
            bool same = f.samePlaces;
            same =
                check.same("standard " + name + " physics ticks", f.engine.ticks, f.floor.ticks) &&
                same;
            same = check.same("standard " + name + " strikes", f.engine.strikes, f.floor.strikes) &&
                   same;
            same =
                check.same("standard " + name + " sweep hits", f.engine.hits, f.floor.hits) && same;
            std::printf("wave.standard_ms_per_sim_s_%s = %.1f ms\n", name.c_str(),
                        1000 * f.rounds.engineMedian());
            std::printf("wave.standard_floor_ms_per_sim_s_%s = %.1f ms\n", name.c_str(),
                        1000 * f.rounds.floorMedian());
            if (same)
                std::printf("wave.standard_ratio_vs_floor_%s = %.3f x\n", name.c_str(),
                            f.rounds.ratio());
            std::fflush(stdout);
        }
    }
    return check.exitCode();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--standard") return runStandard();
    if (argc > 1) {
        std::fprintf(stderr, "bench_wave: unknown option '%s' (only --standard)\n", argv[1]);
        return 2;
    }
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
