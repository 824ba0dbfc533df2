// Free-roam enemies: N of them chasing the player on the FreeRoam map, through the engine with
// the game's own components, against the same work done with direct library calls (the
// floor), for N = 100, 500 and 2,000.
//
// Engine side: assets/scenes/FreeRoam.json loaded as the game loads it (its mesh baked by
// Recast, its own fifteen enemies and everything else of the map running), and N copies of
// the Ghoul, Brawler and Spitter templates in turn, spawned on the mesh all over the map,
// chasing the player, who stands at the start. Every copy runs its behaviour control,
// animation control, AI (a destination every physics tick, the speed band, walk or run,
// attack choices, blocking animations), effect and sound components; its Animator advances,
// its NavAgent walks (plain path following: the templates walk without crowd avoidance), its
// five colliders (sight, attack range and hand volumes, body and head) follow it every
// physics step against the player's body, and the Spitter's fire particles fly with a ray
// each per frame. Strikes and fire are made harmless (damage 0) so the chase goes on. Each
// copy sees the player at once, as if the player had entered its sight.
//
// Floor: the same mesh (the engine's bake) and plain Detour path following with the engine's
// re-plan rule, all chasing the player's position; per physics tick, per enemy, the same
// decisions in plain code (the behaviour read back from the animation, the trigger change,
// the blocking states, the speed band, walk or run from the last measured speed, attack
// choices and the shout, the idle alternation, the effect and sound windows) on state and
// trigger indices; per frame a plain animation record per enemy (triggers, exit times,
// cycles) and its clip sampled into the parts' placements (cross-faded through a
// transition), the path walk, a yaw turn and the particles with one Bullet ray each; each
// 0.02 s a Bullet world holding the map's boxes, the player's dynamic capsule and the five
// shapes of every enemy moved to it, stepped, with its touching pairs with the player
// compared to the last step's for the enters and exits the volumes act on.
//
// Both sides warm up 2 simulated seconds and are then timed over the same 10 simulated
// seconds, in alternating one-second slices; the best of three rounds is kept (at 2,000: one
// round of 3 seconds). Both sides spend most of their time in Bullet's broadphase: the sight
// volumes of enemies crowding round the player overlap one another, and every moved volume
// is searched against the others although no two body-less shapes ever pair.
//
// Prints enemy.realtime_factor_n<N>, enemy.floor_realtime_factor_n<N>,
// enemy.ratio_vs_floor_n<N> (engine wall time / floor wall time).
#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BulletFloors.h"
#include "DetourFloors.h"
#include "GameEngine.h"
#include "app/GameComponents.h"
#include "core/navigation.h"
#include "core/particles.h"
#include "core/physics.h"
#include "core/resources.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyAttack.h"
#include "enemy/EnemyAttackDetection.h"
#include "enemy/EnemyBehaviorControl.h"
#include "enemy/EnemyFireAttack.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyPlayPartEffect.h"
#include "enemy/EnemyPlaySound.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/navigation/Navigation.h"
#include "engine/world/SceneSwitcher.h"

namespace {

using B = rs::EnemyBehaviorList;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPhysicsStep = 0.02f;
constexpr int kWarmFrames = 120;
constexpr int kSliceFrames = 60;
constexpr int kSlices = 10;
constexpr int kRounds = 3;
const char* const kKinds[] = {"Ghoul", "Brawler", "Spitter"};

btVector3 bt(rs::Vec3 v) {
    return {v.x, v.y, v.z};
}

// Points of the mesh all over the map, away from the player's start.
std::vector<rs::Vec3> spawnPoints(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-56, 56);
    std::vector<rs::Vec3> out;
    while (static_cast<int>(out.size()) < n) {
        rs::Vec3 want{xz(rng), 0, xz(rng)};
        if (std::abs(want.x) < 12 && want.z < -30) continue;
        auto on = rs::navigation::nearestPoint(want, 0.5f);
        if (on && std::abs(on->x - want.x) < 0.1f && std::abs(on->z - want.z) < 0.1f)
            out.push_back(*on);
    }
    return out;
}

struct EngineSide {
    std::unique_ptr<rs::engine::Engine> engine;
    // Weak references: an enemy the map kills and removes reads as empty, never dangles.
    std::vector<rs::Ref<rs::EnemyAI>> enemies;
    rs::Object* player = nullptr;

    explicit EngineSide(int n) {
        engine = gameEngine("enemy", "FreeRoam");
        player = rs::findWithTag("Player");
        std::vector<rs::Template> templates;
        for (const char* k : kKinds)
            templates.push_back(rs::loadTemplate(std::string("Enemies/") + k));
        std::vector<rs::Vec3> at = spawnPoints(n);
        for (int i = 0; i < n; ++i) {
            rs::Object& e = rs::spawn(templates[i % 3], at[i], rs::Quat{});
            auto* ai = e.component<rs::EnemyAI>();
            ai->positionPlayer = player;
            for (auto* a : e.componentsInChildren<rs::EnemyAttack>()) a->Damage = 0;
            for (auto* f : e.componentsInChildren<rs::EnemyFireAttack>()) f->Damage = 0;
            enemies.push_back(ai);
        }
        engine->step();  // start hooks
        auto* body = player->component<rs::CapsuleCollider>();
        for (const rs::Ref<rs::EnemyAI>& ai : enemies)
            if (ai) ai->onTriggerEntered(*body);
        for (int f = 1; f < kWarmFrames; ++f) engine->step();
    }

    void run(int frames) { stepFrames(*engine, frames); }
    const dtNavMesh* mesh() const { return bakedNavMesh(*engine); }
    int inRange() const {
        int k = 0;
        for (const rs::Ref<rs::EnemyAI>& ai : enemies)
            k += ai && ai->attackDetection && ai->attackDetection->attack;
        return k;
    }
};

// ---- The floor ----------------------------------------------------------------------------

// One kind's animation controller, read into indices.
struct Controller {
    struct Transition {
        int to = 0, trigger = -1;
        float exitTime = -1;
    };
    // One channel of a clip track: keys at fractions of a cycle.
    struct Channel {
        std::vector<float> times;
        std::vector<btVector3> values;    // positions and scales
        std::vector<btQuaternion> turns;  // rotations
    };
    struct Track {
        int part = 0;
        Channel position, rotation, scale;
    };
    struct State {
        std::string name;
        float rate = 1;
        bool loop = false;
        std::vector<Transition> transitions;
        std::vector<Track> clip;
    };
    std::map<std::string, int> parts;
    std::vector<State> states;
    std::vector<Transition> any;
    std::map<std::string, int> triggers;
    int entry = 0;

    int state(const std::string& n) const {
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i].name == n) return static_cast<int>(i);
        return -1;
    }
    int trigger(const std::string& n) const {
        auto it = triggers.find(n);
        return it == triggers.end() ? -1 : it->second;
    }

    explicit Controller(const std::string& file) {
        std::ifstream in(file);
        nlohmann::json j = nlohmann::json::parse(in);
        for (auto& p : j["parameters"]) triggers[p["name"]] = static_cast<int>(triggers.size());
        auto& layer = j["layers"][0];
        for (auto& s : layer["states"]) {
            states.push_back(
                {s["name"], 1.0f / s.value("length", 1.0f), s.value("loop", false), {}, {}});
            for (auto& t : s.value("clip", nlohmann::json::array())) {
                Track track;
                auto it = parts.emplace(t["object"], static_cast<int>(parts.size())).first;
                track.part = it->second;
                auto keys = [&](const char* channel, Channel& out, bool turn) {
                    if (!t.contains(channel)) return;
                    for (auto& k : t[channel]) {
                        out.times.push_back(k[0]);
                        if (turn) {
                            rs::Quat q = rs::Quat::euler(k[1], k[2], k[3]);
                            out.turns.push_back({q.x, q.y, q.z, q.w});
                        } else {
                            out.values.push_back({k[1], k[2], k[3]});
                        }
                    }
                };
                keys("position", track.position, false);
                keys("rotation", track.rotation, true);
                keys("scale", track.scale, false);
                states.back().clip.push_back(std::move(track));
            }
        }
        auto read = [&](const nlohmann::json& t) {
            Transition out;
            out.to = state(t["to"]);
            out.exitTime = t.value("exitTime", -1.0f);
            if (t.contains("conditions") && !t["conditions"].empty())
                out.trigger = trigger(t["conditions"][0]["trigger"]);
            return out;
        };
        for (auto& t : layer["anyState"]) any.push_back(read(t));
        for (std::size_t i = 0; i < states.size(); ++i)
            for (auto& t : layer["states"][i].value("transitions", nlohmann::json::array()))
                states[i].transitions.push_back(read(t));
        entry = state(layer["entry"]);
    }
};

// One enemy's kind, as the floor reads its tables: behaviours by state and trigger index.
struct Kind {
    const Controller* controller;
    std::vector<int> rowState, rowTrigger;
    std::vector<B> rowBehavior;
    std::vector<int> blocking;  // state indices
    std::vector<B> attacks;
    int idle, idleOther;
    float minDistance, speedRun;
    struct Effect {
        int state;
        float start, stop;
        int system;  // 0 blood, 1 fire
    };
    std::vector<Effect> effects;
    struct Sound {
        int state;
        float start;
    };
    std::vector<Sound> sounds;
    float sight, range, hand, bodyRadius, bodyHeight, head;
    rs::Vec3 rangeAt, handAt, bodyAt, headAt, mouthAt;
};

struct Particle {
    btVector3 position, velocity;
    float age;
};

struct Emitter {
    bool emitting = false, collides = false, looping = false;
    float rate = 0, duration = 0, speed = 0, lifetime = 1;
    float debt = 0, elapsed = 0;
    std::vector<Particle> particles;
    // As the engine's system: playing again while emitting changes nothing.
    void play() {
        if (emitting) return;
        emitting = true;
        elapsed = 0;
    }
    bool stopped() const { return !emitting && particles.empty(); }
};

struct FloorEnemy {
    const Kind* kind;
    benchfloor::PathFollower::Agent path;
    float yaw = 0, speedWanted = 1, curSpeed = 0, velocity = 0;
    bool stopped = false, inRange = false;
    int attackCount = 0, cycle = 0;
    B behavior = B::Idle, shown = B::None;
    // The animation record, and the state faded out of during a transition.
    int state = 0, next = -1, previous = -1;
    float time = 0, blend = 0, blendLength = 0, previousTime = 0;
    struct Pose {
        btVector3 position{0, 0, 0}, scale{1, 1, 1};
        btQuaternion rotation = btQuaternion::getIdentity();
    };
    std::vector<Pose> pose, fading;
    uint32_t triggers = 0;
    Emitter blood, fire;
    int soundsPlayed = 0;
    // The shapes, in a fixed order: sight, range, hand, body, head.
    btCollisionObject shapes[5];
    std::unique_ptr<btCollisionShape> shapeData[5];
};

struct FloorSide {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    benchfloor::PathFollower pather{query, filter};
    std::vector<std::unique_ptr<Controller>> controllers;
    std::vector<Kind> kinds;
    std::vector<std::unique_ptr<FloorEnemy>> enemies;
    float player[3];
    std::mt19937 rng{5};

    benchfloor::FloorWorld bullet;
    btDiscreteDynamicsWorld& world = bullet.world;
    std::vector<std::unique_ptr<btBoxShape>> boxShapes;
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    btCapsuleShape playerShape{0.4f, 1.2f};
    std::unique_ptr<btRigidBody> playerBody;
    std::vector<const btCollisionObject*> touching, touchingBefore;
    benchfloor::FixedTicks physicsTicks;
    long strikes = 0, rays = 0;

    explicit FloorSide(const EngineSide& e) {
        query->init(e.mesh(), 4096);
        filter.setIncludeFlags(1);
        filter.setExcludeFlags(0);
        rs::Vec3 p = e.player->position();
        player[0] = p.x, player[1] = p.y, player[2] = p.z;
        for (rs::BoxCollider* b : rs::findComponents<rs::BoxCollider>()) {
            if (b->attachedBody() || b->trigger) continue;
            rs::Object& o = b->object();
            rs::Vec3 at = o.position() + o.rotation() * b->center;
            rs::Quat q = o.rotation();
            boxShapes.push_back(std::make_unique<btBoxShape>(bt(b->size * 0.5f)));
            auto c = std::make_unique<btCollisionObject>();
            c->setCollisionShape(boxShapes.back().get());
            c->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            c->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(at)));
            world.addCollisionObject(c.get(), 1, -1);
            boxes.push_back(std::move(c));
        }
        btTransform start(btQuaternion::getIdentity(), bt(p));
        btVector3 inertia(0, 0, 0);
        playerShape.calculateLocalInertia(10, inertia);
        playerBody = std::make_unique<btRigidBody>(10, nullptr, &playerShape, inertia);
        playerBody->setWorldTransform(start);
        playerBody->setAngularFactor(0);
        world.addRigidBody(playerBody.get());
        for (const char* k : kKinds)
            controllers.push_back(std::make_unique<Controller>(
                std::string("assets/animators/Enemies/") + k + ".json"));
        for (int i = 0; i < 3; ++i) kinds.push_back(readKind(*e.enemies[i], *controllers[i]));
        for (std::size_t i = 0; i < e.enemies.size(); ++i)
            if (e.enemies[i]) add(*e.enemies[i], kinds[i % 3]);
    }
    ~FloorSide() {
        for (auto& en : enemies)
            for (auto& s : en->shapes) world.removeCollisionObject(&s);
        for (auto& b : boxes) world.removeCollisionObject(b.get());
        world.removeRigidBody(playerBody.get());
        dtFreeNavMeshQuery(query);
    }

    static Kind readKind(rs::EnemyAI& ai, const Controller& c) {
        Kind k;
        k.controller = &c;
        for (const rs::Behaviors& row : ai.enemyBehContrl->behList) {
            k.rowState.push_back(c.state(row.animationName));
            k.rowTrigger.push_back(c.trigger(row.triggerName));
            k.rowBehavior.push_back(row.Behavior);
        }
        for (const std::string& s : ai.AnimationBlock) k.blocking.push_back(c.state(s));
        k.attacks = ai.attackList;
        k.idle = c.state(ai.AnimationIdle);
        k.idleOther = c.state(ai.AnimationIdleOther);
        k.minDistance = ai.minDistance;
        k.speedRun = ai.speedRun;
        rs::Object& o = ai.object();
        for (const auto& e : o.component<rs::EnemyPlayPartEffect>()->animList)
            k.effects.push_back({c.state(e.animationName), e.percentStart, e.percentStop,
                                 e.partSys->object().name == "Mouth" ? 1 : 0});
        for (const auto& s : o.component<rs::EnemyPlaySound>()->animList)
            k.sounds.push_back({c.state(s.animationName), s.percentStart});
        k.sight = o.component<rs::SphereCollider>()->radius;
        auto sphere = [&](const char* name, float& r, rs::Vec3& at) {
            rs::Object* child = o.find(name);
            r = child->component<rs::SphereCollider>()->radius;
            at = child->localPosition();
        };
        sphere("Range", k.range, k.rangeAt);
        sphere("Hand", k.hand, k.handAt);
        sphere("Head", k.head, k.headAt);
        rs::Object* body = o.find("Body");
        k.bodyRadius = body->component<rs::CapsuleCollider>()->radius;
        k.bodyHeight = body->component<rs::CapsuleCollider>()->height;
        k.bodyAt = body->localPosition();
        if (rs::Object* mouth = o.find("Mouth")) k.mouthAt = mouth->localPosition();
        return k;
    }

    void add(rs::EnemyAI& ai, const Kind& k) {
        auto en = std::make_unique<FloorEnemy>();
        en->kind = &k;
        rs::Vec3 at = ai.object().position();
        float c[3] = {at.x, at.y, at.z};
        dtPolyRef ref;
        query->findNearestPoly(c, benchfloor::kExtents, &filter, &ref, en->path.pos);
        en->state = k.controller->entry;
        en->blood = {false, false, false, 40, 0.3f, 2, 0.4f, 0, 0, {}};
        en->fire = {false, true, true, 6, 0.5f, 9, 1.0f, 0, 0, {}};
        en->shapeData[0] = std::make_unique<btSphereShape>(k.sight);
        en->shapeData[1] = std::make_unique<btSphereShape>(k.range);
        en->shapeData[2] = std::make_unique<btSphereShape>(k.hand);
        en->shapeData[3] =
            std::make_unique<btCapsuleShape>(k.bodyRadius, k.bodyHeight - 2 * k.bodyRadius);
        en->shapeData[4] = std::make_unique<btSphereShape>(k.head);
        for (int i = 0; i < 5; ++i) {
            btCollisionObject& s = en->shapes[i];
            s.setCollisionShape(en->shapeData[i].get());
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (i < 3) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            s.setCollisionFlags(flags);
            s.setUserIndex(i);
            s.setUserPointer(en.get());
            world.addCollisionObject(&s, 1, -1);
        }
        place(*en);
        enemies.push_back(std::move(en));
    }

    void place(FloorEnemy& en) {
        const Kind& k = *en.kind;
        btQuaternion q(btVector3(0, 1, 0), en.yaw);
        btMatrix3x3 m(q);
        btVector3 at(en.path.pos[0], en.path.pos[1], en.path.pos[2]);
        const rs::Vec3 offsets[5] = {{0, 1, 0}, k.rangeAt, k.handAt, k.bodyAt, k.headAt};
        for (int i = 0; i < 5; ++i) {
            btTransform pose(q, at + m * bt(offsets[i]));
            if (pose == en.shapes[i].getWorldTransform()) continue;
            en.shapes[i].setWorldTransform(pose);
            world.updateSingleAabb(&en.shapes[i]);
        }
    }

    // Which of the player's neighbours touch it this step; enters and exits against the last.
    void contacts() {
        touchingBefore.swap(touching);
        touching.clear();
        for (int i = 0; i < bullet.dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = bullet.dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* other = m->getBody0() == playerBody.get()   ? m->getBody1()
                                             : m->getBody1() == playerBody.get() ? m->getBody0()
                                                                                 : nullptr;
            if (!other || !other->getUserPointer()) continue;
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= 0) {
                    touching.push_back(other);
                    break;
                }
        }
        std::sort(touching.begin(), touching.end());
        std::vector<const btCollisionObject*> changed;
        std::set_symmetric_difference(touching.begin(), touching.end(), touchingBefore.begin(),
                                      touchingBefore.end(), std::back_inserter(changed));
        for (const btCollisionObject* o : changed) {
            bool entered = std::binary_search(touching.begin(), touching.end(), o);
            auto* en = static_cast<FloorEnemy*>(o->getUserPointer());
            switch (o->getUserIndex()) {
                case 1:
                    en->inRange = entered;
                    break;
                case 2:
                    strikes += entered;
                    break;
                default:
                    break;
            }
        }
    }

    void physicsStep() {
        for (auto& en : enemies) tick(*en);
        for (auto& en : enemies) place(*en);
        world.stepSimulation(kPhysicsStep, 0, kPhysicsStep);
        contacts();
    }

    static float cycleStart(float t) { return std::trunc(t); }
    bool blockingState(const FloorEnemy& en, int s) const {
        for (int b : en.kind->blocking)
            if (b == s) return true;
        return false;
    }

    // The behaviour control, the animation control, the AI and the effects, in tick order.
    void tick(FloorEnemy& en) {
        const Kind& k = *en.kind;
        float t = en.time, c = cycleStart(t);
        for (std::size_t r = 0; r < k.rowState.size(); ++r) {
            if (k.rowState[r] != en.state) continue;
            if (k.rowBehavior[r] != en.behavior && c <= t && t <= c + 0.1f) {
                en.behavior = k.rowBehavior[r];
                break;
            }
            if (k.rowBehavior[r] == en.behavior) break;
        }
        if (en.shown != en.behavior) {
            int left = trigger(k, en.shown), entered = trigger(k, en.behavior);
            if (left >= 0) en.triggers &= ~(1u << left);
            en.shown = en.behavior;
            if (entered >= 0) en.triggers |= 1u << entered;
        }
        // Blocking animations.
        bool blocking = false;
        for (int b : k.blocking) {
            if (en.state == b) {
                en.stopped = t <= c + 0.9f;
                blocking = true;
            }
            if (en.next == b) en.stopped = true;
        }
        if (!blocking) en.stopped = false;
        // The decision.
        if (en.stopped) {
            en.behavior = B::Idle;
        } else {
            pather.retarget(en.path, player, 0.5f);
            float remaining = 0;
            const float* from = en.path.pos;
            for (std::size_t i = 0; i < en.path.corners.size(); i += 3) {
                remaining += dtVdist(from, &en.path.corners[i]);
                from = &en.path.corners[i];
            }
            if (remaining <= k.minDistance) en.speedWanted = 1;
            if (remaining > k.minDistance + 0.5f) en.speedWanted = 4;
            if (en.curSpeed > 0 && en.curSpeed <= k.speedRun)
                en.behavior = B::Walk;
            else if (en.curSpeed > k.speedRun)
                en.behavior = B::Run;
            else if (en.curSpeed == 0)
                en.behavior = B::Idle;
            en.curSpeed = en.velocity;
        }
        if (en.attackCount > 3) {
            en.attackCount = 0;
            en.behavior = B::Shout;
        } else if (en.inRange) {
            ++en.attackCount;
            en.behavior = k.attacks[std::uniform_int_distribution<int>(
                0, static_cast<int>(k.attacks.size()) - 1)(rng)];
        }
        if (en.state == k.idle && cycleStart(t) >= 4) en.behavior = B::IdleOther;
        if (en.state == k.idleOther && t > 0.9f) en.behavior = B::Idle;
        // Effects and sounds.
        for (const Kind::Effect& e : k.effects) {
            if (e.state != en.state || t < e.start + c) continue;
            Emitter& p = e.system ? en.fire : en.blood;
            int ci = static_cast<int>(c);
            if (k.controller->states[en.state].loop) {
                if (en.cycle != ci) {
                    en.cycle = ci;
                    p.play();
                } else if (ci == 0 && p.stopped()) {
                    p.play();
                }
                if (t >= e.stop + c) p.emitting = false;
            } else if (ci == 0) {
                if (t < e.stop)
                    p.play();
                else
                    p.emitting = false;
            }
        }
        for (const Kind::Sound& s : k.sounds)
            if (s.state == en.state && s.start + c <= t && t <= s.start + c + 0.1f)
                ++en.soundsPlayed;
    }

    static int trigger(const Kind& k, B b) {
        for (std::size_t r = 0; r < k.rowBehavior.size(); ++r)
            if (k.rowBehavior[r] == b) return k.rowTrigger[r];
        return -1;
    }

    void enter(FloorEnemy& en, int to) {
        en.next = to;
        en.previous = en.state;
        en.previousTime = en.time;
        en.blend = en.blendLength = 0.1f;
        en.state = to;
        en.time = 0;
    }

    // A channel at a state's normalised time, as the engine samples it.
    template <class V, class Mix>
    static V sample(const std::vector<float>& times, const std::vector<V>& values, float t,
                    bool loop, Mix mix) {
        std::size_t n = times.size();
        float f = loop ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
        if (f <= times[0] && !loop) return values[0];
        for (std::size_t i = 1; i < n; ++i)
            if (f < times[i]) {
                if (f < times[i - 1]) break;
                return mix(values[i - 1], values[i],
                           (f - times[i - 1]) / (times[i] - times[i - 1]));
            }
        if (!loop || n == 1) return f < times[0] ? values[0] : values[n - 1];
        // Past the last key of a loop: on towards the first key of the next cycle.
        float from = times[n - 1], to = times[0] + 1, at = f < times[0] ? f + 1 : f;
        return mix(values[n - 1], values[0], (at - from) / (to - from));
    }

    static void poseOf(const Controller& c, int state, float t,
                       std::vector<FloorEnemy::Pose>& out) {
        out.assign(c.parts.size(), FloorEnemy::Pose{});
        const Controller::State& s = c.states[state];
        auto lerp = [](const btVector3& a, const btVector3& b, float k) { return a.lerp(b, k); };
        auto slerp = [](const btQuaternion& a, const btQuaternion& b, float k) {
            return a.slerp(b, k);
        };
        for (const Controller::Track& tr : s.clip) {
            FloorEnemy::Pose& p = out[tr.part];
            if (!tr.position.times.empty())
                p.position = sample(tr.position.times, tr.position.values, t, s.loop, lerp);
            if (!tr.rotation.times.empty())
                p.rotation = sample(tr.rotation.times, tr.rotation.turns, t, s.loop, slerp);
            if (!tr.scale.times.empty())
                p.scale = sample(tr.scale.times, tr.scale.values, t, s.loop, lerp);
        }
    }

    // The parts' local placements: the state's pose, cross-faded from the one left.
    void pose(FloorEnemy& en) {
        const Controller& c = *en.kind->controller;
        poseOf(c, en.state, en.time, en.pose);
        if (en.blend <= 0 || en.previous < 0) return;
        poseOf(c, en.previous, en.previousTime, en.fading);
        float k = 1 - en.blend / en.blendLength;
        for (std::size_t i = 0; i < en.pose.size(); ++i) {
            en.pose[i].position = en.fading[i].position.lerp(en.pose[i].position, k);
            en.pose[i].scale = en.fading[i].scale.lerp(en.pose[i].scale, k);
            en.pose[i].rotation = en.fading[i].rotation.slerp(en.pose[i].rotation, k);
        }
    }

    void animate(FloorEnemy& en, float dt) {
        const Controller& c = *en.kind->controller;
        if (en.blend > 0 && (en.blend -= dt) <= 0) en.next = -1;
        auto fires = [&](const Controller::Transition& tr) {
            if (tr.trigger >= 0 && !(en.triggers & (1u << tr.trigger))) return false;
            if (tr.exitTime >= 0 && en.time < tr.exitTime) return false;
            if (tr.trigger >= 0) en.triggers &= ~(1u << tr.trigger);
            return true;
        };
        bool moved = false;
        for (const auto& tr : c.any)
            if (tr.to != en.state && fires(tr)) {
                enter(en, tr.to);
                moved = true;
                break;
            }
        if (!moved)
            for (const auto& tr : c.states[en.state].transitions)
                if (fires(tr)) {
                    enter(en, tr.to);
                    break;
                }
        const Controller::State& s = c.states[en.state];
        en.time += dt * s.rate;
        if (!s.loop) en.time = std::min(en.time, 1.0f);
        if (en.previous >= 0) {
            const Controller::State& p = c.states[en.previous];
            en.previousTime += dt * p.rate;
            if (!p.loop) en.previousTime = std::min(en.previousTime, 1.0f);
        }
        pose(en);
    }

    void emit(Emitter& p, const FloorEnemy& en, rs::Vec3 at, float dt) {
        for (Particle& q : p.particles) {
            q.age += dt;
            btVector3 step = q.velocity * dt;
            if (p.collides && q.age < p.lifetime) {
                btVector3 to = q.position + step;
                btCollisionWorld::ClosestRayResultCallback hit(q.position, to);
                world.rayTest(q.position, to, hit);
                ++rays;
                if (hit.hasHit()) {
                    q.age = p.lifetime;
                    continue;
                }
            }
            q.position += step;
        }
        std::erase_if(p.particles, [&](const Particle& q) { return q.age >= p.lifetime; });
        if (!p.emitting) return;
        p.elapsed += dt;
        if (!p.looping && p.elapsed >= p.duration) p.emitting = false;
        p.debt += p.rate * dt;
        int owed = static_cast<int>(p.debt);
        p.debt -= owed;
        btQuaternion q(btVector3(0, 1, 0), en.yaw);
        btVector3 forward = btMatrix3x3(q) * btVector3(0, 0, 1);
        btVector3 origin(en.path.pos[0] + at.x, en.path.pos[1] + at.y, en.path.pos[2] + at.z);
        for (int i = 0; i < owed; ++i) p.particles.push_back({origin, forward * p.speed, 0});
    }

    void frame() {
        for (int n = physicsTicks.due(kDt, kPhysicsStep); n > 0; --n) physicsStep();
        for (auto& en : enemies) {
            animate(*en, kDt);
            float before[3];
            dtVcopy(before, en->path.pos);
            if (!en->stopped)
                benchfloor::PathFollower::follow(en->path, kDt, en->speedWanted, 10, 0);
            float dx = en->path.pos[0] - before[0], dz = en->path.pos[2] - before[2];
            en->velocity = std::sqrt(dx * dx + dz * dz) / kDt;
            if (en->velocity > 1e-3f) {
                float want = std::atan2(dx, dz);
                float diff = std::remainder(want - en->yaw, 6.2831853f);
                float most = 360 * rs::kDegToRad * kDt;
                en->yaw += std::clamp(diff, -most, most);
            }
            emit(en->blood, *en, en->kind->bodyAt, kDt);
            emit(en->fire, *en, en->kind->mouthAt, kDt);
        }
    }

    void run(int frames) {
        for (int f = 0; f < frames; ++f) frame();
    }
    int inRange() const {
        int k = 0;
        for (auto& en : enemies) k += en->inRange;
        return k;
    }
};

template <class F>
double timed(F f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Figures {
    double engineSeconds = 1e30, floorSeconds = 1e30;
    int engineInRange = 0, floorInRange = 0;
    long floorStrikes = 0, floorRays = 0;
};

// At 2,000 the pair search of the volumes makes a simulated second cost seconds of wall time; one
// shorter round keeps the whole benchmark within minutes.
int roundsFor(int n) {
    return n >= 2000 ? 1 : kRounds;
}
int slicesFor(int n) {
    return n >= 2000 ? 3 : kSlices;
}

Figures measure(int n) {
    Figures out;
    for (int round = 0; round < roundsFor(n); ++round) {
        EngineSide engine(n);
        FloorSide floor(engine);
        floor.run(kWarmFrames);
        double te = 0, tf = 0;
        for (int s = 0; s < slicesFor(n); ++s) {
            te += timed([&] { engine.run(kSliceFrames); });
            tf += timed([&] { floor.run(kSliceFrames); });
        }
        if (te < out.engineSeconds) {
            out.engineSeconds = te;
            out.engineInRange = engine.inRange();
        }
        if (tf < out.floorSeconds) {
            out.floorSeconds = tf;
            out.floorInRange = floor.inRange();
            out.floorStrikes = floor.strikes;
            out.floorRays = floor.rays;
        }
    }
    return out;
}

}  // namespace

int main() {
    const int counts[] = {100, 500, 2000};
    for (int n : counts) {
        const double simulated = slicesFor(n) * kSliceFrames * kDt;
        Figures f = measure(n);
        std::printf(
            "# n=%d: engine %.3f s, floor %.3f s for %.1f simulated s; in attack range: engine "
            "%d, floor %d; floor strikes %ld, particle rays %ld\n",
            n, f.engineSeconds, f.floorSeconds, simulated, f.engineInRange, f.floorInRange,
            f.floorStrikes, f.floorRays);
        std::printf("enemy.realtime_factor_n%d = %.2f x\n", n, simulated / f.engineSeconds);
        std::printf("enemy.floor_realtime_factor_n%d = %.2f x\n", n, simulated / f.floorSeconds);
        std::printf("enemy.ratio_vs_floor_n%d = %.2f x\n", n, f.engineSeconds / f.floorSeconds);
        std::fflush(stdout);
    }
    return 0;
}
