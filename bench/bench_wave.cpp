// The run's wave: N released enemies chasing the player on the run map, through the engine
// with the game's own components, against the same work done with direct library calls (the
// floor), for N = 100, 500 and 2,000.
//
// Engine side: assets/scenes/GameFPS.json loaded as the game loads it (its navigation mesh
// baked by Recast, the player carried to the first stop, the pistol arriving after 0.5 s), and
// N copies of the enemy templates (Walker, Runner, Brute in turn) spawned active over the
// street ahead of the player, tagged "Enemy". Every enemy runs its start hook (its speed drawn)
// and its frame tick (a chase through its NavAgent, the run or attack animation, the strike
// distance), its NavAgent walks (Detour crowd with avoidance for the first 256, the run map's
// crowd capacity; plain path following for the rest), its Animator advances, its
// CapsuleCollider follows it every physics step, and the pistol sweeps a 0.001 sphere 100
// units along the camera's centre ray every physics tick (and, finding no enemy on it, looks
// for one the view starts inside of). Strikes are harmless (enemy Damage 0) and the pistol
// never fires, so that the chase goes on for the whole measurement and no shot sets off hit
// reactions, bullets or flashes; the level's own wave is emptied, so the copies are the wave.
//
// Floor: from the same spawn, the same mesh (the engine's bake), a dtCrowd of the same capacity
// holding the same agents with the same parameters, and plain Detour path following (findPath
// + findStraightPath) for the rest, driven by the engine's rules and arithmetic (re-planning,
// holding the path's end, halting a striking enemy, the crowd's stops and restarts, speeds
// taken from what each start hook drew); each frame the per-enemy distance check and
// animation switch, a yaw turn towards the motion and the enemy's animation record: the
// engine's own layer run, stepped by the engine's layer update and posed into one array of
// part transforms by the engine's sampler; each 0.02 s a Bullet world holding the map's boxes
// and N static capsules takes the gun's sweep (every hit, each object kept once and found
// again through a mark on it, then the look inside), gets the capsules that moved put where
// their agents stand (built at the first tick, as the engine builds them), and steps.
//
// Both sides warm up the same 2 simulated seconds from the spawn, frame by frame in turn (the
// floor sees the player and the view where the engine's enemies and gun see them), and are
// then timed over the same 10 simulated seconds, second by second in turn, five times from a
// fresh start. The ratio is the median of the timed seconds' engine / floor ratios, printed
// only once both sides end in the same state: the same enemies striking, every enemy in the
// same animation state at the same time and standing where the engine's stands, the player
// and the view unmoved, and one more sweep meeting the same objects on both; a difference is
// an error line and exit code 1.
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
// Prints wave.realtime_factor_n<N> and wave.floor_realtime_factor_n<N> (simulated seconds per
// wall second of the median timed second), wave.ratio_vs_floor_n<N> (the median of the timed
// seconds' engine / floor ratios), and wave.realtime_factor (the N = 500 figure).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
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
#include "EngineAgents.h"
#include "FloorAnimator.h"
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
#include "engine/animation/AnimatorController.h"
#include "engine/navigation/Navigation.h"
#include "engine/world/SceneSwitcher.h"
#include "gunplay/GunScript.h"
#include "run/Enemy.h"
#include "run/GameController.h"
#include "run/Level.h"
#include "run/PlayerController.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPhysicsStep = 0.02f;
constexpr int kWarmFrames = 120;  // 2 s: the player reaches its stop, the pistol arrives
constexpr int kSliceFrames = 60;
constexpr int kSlices = 10;  // 10 timed simulated seconds
constexpr int kRounds = 5;   // fresh engines and floors, each timed second by second
constexpr float kSweepRadius = 0.001f, kSweepLength = 100;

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

struct BoxSpec {
    rs::Vec3 position, halfSize;
    rs::Quat rotation;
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

// The engine's frame as its clock has it (the standard wave's loop keeps kDt, its own).
const float kFrame = static_cast<float>(1.0 / 60.0);
// At the end each enemy stands where the engine's does, to within this (m).
constexpr float kPlaceTolerance = 1e-3f;

btQuaternion bt(rs::Quat q) {
    return {q.x, q.y, q.z, q.w};
}

// What the floor copies from a template: the agent, the capsule, the animator's controller
// and the rest pose of each part its clips move (the template's placement, which the engine's
// animator takes at its first pose).
struct AgentTraits {
    benchfloor::AgentRules rules;
    float height, speed;
    bool avoidance;
    float capsuleRadius, capsuleHeight;
    rs::Vec3 capsuleCentre;
    const rs::engine::AnimatorController* controller;
    std::vector<rs::engine::PartPose> rest;
    int run, attack;  // the states the enemy plays
};

struct EngineWave {
    std::unique_ptr<rs::engine::Engine> engine;
    // Weak references: an enemy the level kills and removes reads as empty, never dangles.
    std::vector<rs::Ref<rs::Enemy>> enemies;
    std::vector<AgentTraits> traits;  // per template

    // The copies spawned, their start hooks still to run.
    explicit EngineWave(int n) {
        engine = gameEngine("wave", "GameFPS");
        std::vector<rs::Template> templates;
        for (const char* t : kTemplates) templates.push_back(rs::loadTemplate(t));
        for (const rs::Template& t : templates) traits.push_back(traitsOf(t));
        std::vector<rs::Vec3> at = spawnPoints(n);
        for (int i = 0; i < n; ++i) {
            rs::Object& e = rs::spawn(templates[i % 3], at[i], rs::Quat{});
            e.tag = "Enemy";
            rs::Enemy* enemy = e.component<rs::Enemy>();
            enemy->enemyInformation.Damage = 0;
            // The workload is the chase: no shot may thin it out, whatever the template's
            // health (a health-0 enemy dies at the first hit, even a harmless one).
            enemy->enemyInformation.Health = 1e9f;
            enemies.push_back(enemy);
        }
    }

    AgentTraits traitsOf(const rs::Template& t) {
        auto* anim = engine->module<rs::engine::AnimationModule>();
        std::string error;
        const auto* c = anim->controller(t.object->component<rs::Animator>()->controller, error);
        if (!c || c->layers.size() != 1) {
            std::fprintf(stderr, "wave: the floor plays one layer: %s\n", error.c_str());
            std::exit(1);
        }
        auto* a = t.object->component<rs::NavAgent>();
        auto* cap = t.object->component<rs::CapsuleCollider>();
        AgentTraits out{
            {a->acceleration, a->angularSpeed, a->radius, a->stoppingDistance, a->replanDistance},
            a->height,
            a->speed,
            a->avoidance,
            cap->radius,
            cap->height,
            cap->center,
            c,
            {},
            c->layers[0].findState("Run"),
            c->layers[0].findState("Attack(1)")};
        for (const std::string& path : c->parts) {
            rs::Object* part = t.object->find(path);
            out.rest.push_back(part
                                   ? rs::engine::PartPose{part->localPosition(),
                                                          part->localRotation(), part->localScale()}
                                   : rs::engine::PartPose{});
        }
        return out;
    }

    // The first frame runs the start hooks (each enemy draws its speed) and sends the player
    // to its stop; the level's own wave is emptied there, so the copies are the whole wave.
    void start() {
        engine->step();
        if (rs::GameController::level) rs::GameController::level->numEnemy = 0;
        makeHarmless();
    }

    // The pistol arrives during the warm-up: it sweeps every tick but never fires, so that no
    // shot sets off hit reactions, bullets or flashes the floor would not copy.
    void makeHarmless() {
        for (rs::GunScript* g : rs::findComponents<rs::GunScript>(true)) {
            g->damage = 0;
            g->roundsPerSecond = 0;
            g->waitTillNextFire = 1;
        }
    }

    void run(int frames) { stepFrames(*engine, frames); }

    const dtNavMesh* mesh() const { return bakedNavMesh(*engine); }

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
};

struct FloorWave {
    // An enemy: its object and agent (walked as the engine walks them), its animator and its
    // capsule.
    struct Agent : benchfloor::EngineAgent, benchfloor::FloorAnimator {
        const AgentTraits* traits = nullptr;
        // The enemy.
        bool noMove = false;
        // The capsule.
        btCollisionObject capsule;
        std::unique_ptr<btCapsuleShape> shape;
    };

    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    dtQueryFilter filter;
    benchfloor::EngineWalker walker{query, filter, crowd};
    std::vector<std::unique_ptr<Agent>> agents;
    rs::Vec3 player;  // where the enemies see the player this frame
    rs::Ray aim;      // the gun's view at this frame's ticks

    benchfloor::FloorWorld bullet;
    btDiscreteDynamicsWorld& world = bullet.world;
    std::vector<std::unique_ptr<btBoxShape>> boxShapes;
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    std::vector<EveryObject::Found> found;
    int sweeps = 0;
    bool capsulesInWorld = false;
    // Every part's local transform, the agents' parts side by side, as direct code keeps a
    // crowd's skeletons; and the pose being made.
    std::vector<rs::engine::PartPose> poses;
    benchfloor::PoseScratch scratch;
    benchfloor::FixedTicks physicsTicks;
    long long hits = 0, ticks = 0, strikes = 0;

    explicit FloorWave(const EngineWave& e) {
        const dtNavMesh* mesh = e.mesh();
        query->init(mesh, 4096);
        filter.setIncludeFlags(1);
        filter.setExcludeFlags(0);
        // The run map's navigation section leaves the crowd's capacity, its avoidance and the
        // bake's agent radius at their defaults.
        rs::engine::NavSettings settings;
        crowd->init(settings.crowdCapacity, std::max(settings.agentRadius * 2, 1.0f),
                    const_cast<dtNavMesh*>(mesh));
        for (const BoxSpec& b : e.boxes()) {
            boxShapes.push_back(std::make_unique<btBoxShape>(bt(b.halfSize)));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(boxShapes.back().get());
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setActivationState(ISLAND_SLEEPING);
            o->setWorldTransform(btTransform(bt(b.rotation), bt(b.position)));
            world.addCollisionObject(o.get(), 1, -1);
            boxes.push_back(std::move(o));
        }
        // In the crowd in the order the engine placed them, while it has room.
        int inCrowd = 0;
        for (std::size_t i = 0; i < e.enemies.size(); ++i) {
            const AgentTraits& t = e.traits[i % 3];
            auto a = std::make_unique<Agent>();
            a->traits = &t;
            a->position = e.enemies[i]->object().position();  // placed on the mesh at the spawn
            a->speed = t.speed;
            a->run.current = t.controller->layers[0].entry;
            if (t.avoidance && inCrowd < settings.crowdCapacity) {
                dtCrowdAgentParams q = benchfloor::crowdParams(t.rules.radius, t.height,
                                                               t.rules.acceleration, t.speed);
                float p[3];
                benchfloor::put(p, a->position);
                a->crowd = crowd->addAgent(p, &q);
                inCrowd += a->crowd >= 0;
                a->crowdSpeed = t.speed, a->crowdAcceleration = t.rules.acceleration;
                a->crowdRadius = t.rules.radius;
            }
            a->shape = std::make_unique<btCapsuleShape>(
                std::max(1e-4f, t.capsuleRadius),
                std::max(0.0f, t.capsuleHeight - 2 * std::max(1e-4f, t.capsuleRadius)));
            a->capsule.setCollisionShape(a->shape.get());
            a->capsule.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            a->capsule.setActivationState(ISLAND_SLEEPING);
            a->poseAt = poses.size();
            poses.resize(poses.size() + t.controller->parts.size());
            agents.push_back(std::move(a));
        }
    }
    ~FloorWave() {
        if (capsulesInWorld)
            for (auto& a : agents) world.removeCollisionObject(&a->capsule);
        for (auto& b : boxes) world.removeCollisionObject(b.get());
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    // What each enemy's start hook drew for its speed.
    void takeSpeeds(const EngineWave& e) {
        for (std::size_t i = 0; i < agents.size(); ++i)
            agents[i]->speed = e.enemies[i]->component<rs::NavAgent>()->speed;
    }

    static btTransform capsulePose(const Agent& a) {
        return btTransform(bt(a.rotation), bt(a.position + a.rotation * a.traits->capsuleCentre));
    }

    // ---- The physics tick -----------------------------------------------------------------

    // The gun's sweep along the view, every object once; when no enemy is on it, the enemy
    // the view starts inside of.
    void sweep() {
        found.clear();
        btSphereShape probe(kSweepRadius);
        rs::Vec3 dir = aim.direction.normalized();
        btVector3 from = bt(aim.origin), to = bt(aim.origin + dir * kSweepLength);
        EveryObject cb(found, ++sweeps);
        world.convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), cb, 0);
        hits += static_cast<long long>(found.size());
        bool enemy = std::any_of(found.begin(), found.end(), [](const EveryObject::Found& f) {
            return f.object->getUserPointer() != nullptr;
        });
        if (!enemy) hits += around(from);
    }

    struct Inside : btCollisionWorld::ContactResultCallback {
        bool enemy = false;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            enemy = enemy || a->getCollisionObject()->getUserPointer() ||
                    b->getCollisionObject()->getUserPointer();
            return 0;
        }
    };
    int around(const btVector3& at) {
        btSphereShape sphere(kSweepRadius);
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        Inside cb;
        world.contactTest(&probe, cb);
        return cb.enemy;
    }

    // The engine builds the capsules' Bullet objects at the first tick after they joined,
    // where their agents stand then, with the bounds of their shapes alone; later ticks move
    // those that moved.
    void physicsStep() {
        ++ticks;
        if (!capsulesInWorld) {
            capsulesInWorld = true;
            for (auto& a : agents) {
                a->capsule.setUserPointer(a.get());
                a->capsule.setWorldTransform(capsulePose(*a));
                world.addCollisionObject(&a->capsule, 1, -1);
            }
        }
        sweep();
        for (auto& a : agents) {
            btTransform pose = capsulePose(*a);
            if (pose == a->capsule.getWorldTransform()) continue;
            a->capsule.setWorldTransform(pose);
            world.updateSingleAabb(&a->capsule);
        }
        world.stepSimulation(kPhysicsStep, 0, kPhysicsStep);
    }

    // ---- The enemy's frame tick -----------------------------------------------------------

    static void play(Agent& a, int state) {
        if (state >= 0) a.run.pendingPlay = state;
    }

    void think(Agent& a) {
        const AgentTraits& t = *a.traits;
        if (!a.noMove) {
            walker.setDestination(a, t.rules, player);
            if (a.run.current != t.run) play(a, t.run);
        }
        float d = rs::distance(a.position, player);
        bool inReach = d < rs::Enemy::kStrikeRange;
        // The enemy puts its agent down where it stands as it comes into reach.
        if (inReach && !a.stopped) {
            a.stopped = true;
            walker.warp(a, t.rules, t.height);
        }
        a.stopped = inReach;
        if (inReach) {
            a.noMove = true;
            if (a.run.current != t.attack) {
                play(a, t.attack);
                ++strikes;
            }
        } else {
            a.noMove = false;
        }
    }

    // ---- The agents, as the engine's navigation module walks them ------------------------

    void walk(float dt) {
        bool anyCrowd = false;
        for (auto& a : agents) {
            const benchfloor::AgentRules& r = a->traits->rules;
            if (a->crowd >= 0) {
                anyCrowd = true;
                walker.crowdBefore(*a, r);
                continue;
            }
            benchfloor::EngineWalker::follow(*a, r, dt);
            benchfloor::EngineWalker::turn(*a, r, dt);
        }
        if (!anyCrowd) return;
        crowd->update(dt, nullptr);
        for (auto& a : agents) {
            if (a->crowd < 0) continue;
            walker.crowdAfter(*a);
            benchfloor::EngineWalker::turn(*a, a->traits->rules, dt);
        }
    }

    // ---- The animator ---------------------------------------------------------------------

    void animate(Agent& a, float dt) {
        const rs::engine::AnimatorController& c = *a.traits->controller;
        benchfloor::animate(a, c, c.layers[0], a.traits->rest, dt, poses, scratch);
    }

    void frame() {
        for (int n = physicsTicks.due(kFrame, kPhysicsStep); n > 0; --n) physicsStep();
        for (auto& a : agents) think(*a);
        walk(kFrame);
        for (auto& a : agents) animate(*a, kFrame);
    }

    void run(int frames) {
        for (int f = 0; f < frames; ++f) frame();
    }
};

// Whether both sides end in the same state; each difference is a line.
bool sameWaveEnd(EngineWave& e, FloorWave& f, int n, bench::WorkCheck& check) {
    std::string at = "n=" + std::to_string(n) + ": ";
    int striking = 0, floorStriking = 0, strikeApart = 0, animApart = 0, placeApart = 0;
    float farthest = 0;
    for (std::size_t i = 0; i < f.agents.size(); ++i) {
        const FloorWave::Agent& a = *f.agents[i];
        const rs::Enemy* enemy = e.enemies[i].get();
        if (!enemy || enemy->die) {
            check.differs(at + "an engine enemy died");
            return false;
        }
        striking += enemy->noMove;
        floorStriking += a.noMove;
        strikeApart += enemy->noMove != a.noMove;
        rs::StateReading s = enemy->anim->currentState();
        const rs::engine::AnimState& fs = a.traits->controller->layers[0].states[a.run.current];
        animApart += s.name != fs.name || s.normalizedTime != a.run.time;
        float d = rs::distance(enemy->object().position(), a.position);
        farthest = std::max(farthest, d);
        placeApart += d > kPlaceTolerance;
    }
    bool same = check.same(at + "enemies striking", striking, floorStriking);
    if (strikeApart > 0)
        check.differs(at + std::to_string(strikeApart) + " enemies strike on one side only");
    same = same && strikeApart == 0;
    if (animApart > 0)
        check.differs(at + std::to_string(animApart) +
                      " enemies in another animation state or time");
    if (placeApart > 0)
        check.differs(at + std::to_string(placeApart) + " enemies stand apart, the farthest " +
                      std::to_string(farthest) + " m");
    same = same && animApart == 0 && placeApart == 0;
    rs::Ray aim = e.aim();
    if (!(e.player() == f.player) || !(aim.origin == f.aim.origin) ||
        !(aim.direction == f.aim.direction)) {
        check.differs(at + "the engine's player or view moved while timed");
        same = false;
    }
    // One more sweep on either side, outside the timing: the gun's and the floor's meet the
    // same objects.
    std::size_t engineHits = rs::physics::sphereCastEvery(aim, kSweepRadius, kSweepLength).size();
    long long before = f.hits;
    f.found.clear();
    f.sweep();
    same = check.same(at + "objects on the gun's sweep", static_cast<long long>(engineHits),
                      static_cast<long long>(f.found.size())) &&
           same;
    f.hits = before;
    return same;
}

struct Figures {
    bench::Rounds rounds;
    int striking = 0;
    long long strikes = 0, hits = 0, ticks = 0;
    bool same = true;
};

Figures measure(int n, bench::WorkCheck& check) {
    Figures out;
    for (int round = 0; round < kRounds; ++round) {
        EngineWave engine(n);
        FloorWave floor(engine);
        // The warm-up frame by frame in turn: the floor sees the player and the view where
        // the engine's enemies and gun see them, the player being carried to its stop.
        auto lockstep = [&](bool first) {
            floor.player = engine.player();
            floor.aim = engine.aim();
            if (first) {
                engine.start();
            } else {
                engine.run(1);
                engine.makeHarmless();
            }
            if (first) floor.takeSpeeds(engine);
            floor.run(1);
        };
        lockstep(true);
        for (int f = 1; f < kWarmFrames; ++f) lockstep(false);
        // From here the player stands at its stop.
        floor.player = engine.player();
        floor.aim = engine.aim();
        long long hits0 = floor.hits, ticks0 = floor.ticks;
        out.rounds.add(bench::inTurn(
            kSlices, [&] { engine.run(kSliceFrames); }, [&] { floor.run(kSliceFrames); }));
        out.same = sameWaveEnd(engine, floor, n, check) && out.same;
        out.striking = 0;
        for (auto& a : floor.agents) out.striking += a->noMove;
        out.strikes = floor.strikes;
        out.hits = floor.hits - hits0;
        out.ticks = floor.ticks - ticks0;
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
    bench::WorkCheck check("wave");
    const int counts[] = {100, 500, 2000};
    const double second = kSliceFrames * kFrame;
    double headline = 0;
    for (int n : counts) {
        Figures f = measure(n, check);
        std::printf(
            "# n=%d: per timed second (median of %zu) engine %.4f s, floor %.4f s; at the end "
            "striking %d; in the last run's timed seconds: strikes %lld, gun sweep hits %lld "
            "over %lld ticks\n",
            n, f.rounds.engine.size(), f.rounds.engineMedian(), f.rounds.floorMedian(), f.striking,
            f.strikes, f.hits, f.ticks);
        double factor = second / f.rounds.engineMedian();
        if (n == 500) headline = factor;
        std::printf("wave.realtime_factor_n%d = %.2f x\n", n, factor);
        std::printf("wave.floor_realtime_factor_n%d = %.2f x\n", n,
                    second / f.rounds.floorMedian());
        if (f.same) std::printf("wave.ratio_vs_floor_n%d = %.3f x\n", n, f.rounds.ratio());
        std::fflush(stdout);
    }
    std::printf("wave.realtime_factor = %.2f x\n", headline);
    return check.exitCode();
}
