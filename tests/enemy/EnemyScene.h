#pragma once
// A small free-roam scene for the enemy's component tests: a walkable floor with a baked
// navigation mesh, a player (kinematic body, tag "Player") and one enemy with its behaviour
// table, animator, agent, sight trigger, attack range, attack volume and two damageable parts.
#include <string>

#include <string_view>

#include "core/animator.h"
#include "support/TestEngine.h"

namespace rs::test {

// Every behaviour but idle is reached from any state by its trigger; idle from walk and run
// by its trigger, and from the others at their end (exit time), so the alternative idle, the
// attacks, the hit reaction and the shout play to their end.
inline constexpr const char* kEnemyController = R"J({
  "parameters": [{"name": "Idle", "type": "trigger"}, {"name": "IdleOther", "type": "trigger"},
    {"name": "Walk", "type": "trigger"}, {"name": "Run", "type": "trigger"},
    {"name": "Attack1", "type": "trigger"}, {"name": "Attack2", "type": "trigger"},
    {"name": "GetHit", "type": "trigger"}, {"name": "Shout", "type": "trigger"},
    {"name": "Dead", "type": "trigger"}],
  "layers": [{"name": "BaseLayer", "entry": "Idle",
    "anyState": [
      {"to": "IdleOther", "conditions": [{"trigger": "IdleOther"}], "toSelf": false},
      {"to": "Walk", "conditions": [{"trigger": "Walk"}], "toSelf": false},
      {"to": "Run", "conditions": [{"trigger": "Run"}], "toSelf": false},
      {"to": "Attack1", "conditions": [{"trigger": "Attack1"}], "toSelf": false},
      {"to": "Attack2", "conditions": [{"trigger": "Attack2"}], "toSelf": false},
      {"to": "GetHit", "conditions": [{"trigger": "GetHit"}], "toSelf": false},
      {"to": "Shout", "conditions": [{"trigger": "Shout"}], "toSelf": false},
      {"to": "Dead", "conditions": [{"trigger": "Dead"}], "toSelf": false}],
    "states": [
      {"name": "Idle", "length": 1, "loop": true},
      {"name": "IdleOther", "length": 1, "transitions": [{"to": "Idle", "exitTime": 1}]},
      {"name": "Walk", "length": 1, "loop": true,
       "transitions": [{"to": "Idle", "conditions": [{"trigger": "Idle"}]}]},
      {"name": "Run", "length": 0.6, "loop": true,
       "transitions": [{"to": "Idle", "conditions": [{"trigger": "Idle"}]}]},
      {"name": "Attack1", "length": 0.5, "transitions": [{"to": "Idle", "exitTime": 1}]},
      {"name": "Attack2", "length": 0.5, "transitions": [{"to": "Idle", "exitTime": 1}]},
      {"name": "GetHit", "length": 0.3, "transitions": [{"to": "Idle", "exitTime": 1}]},
      {"name": "Shout", "length": 0.5, "transitions": [{"to": "Idle", "exitTime": 1}]},
      {"name": "Dead", "length": 1}]}]})J";

inline constexpr const char* kBehaviorTable = R"([
  {"animationName": "Idle", "Behavior": "Idle", "triggerName": "Idle"},
  {"animationName": "IdleOther", "Behavior": "IdleOther", "triggerName": "IdleOther"},
  {"animationName": "Walk", "Behavior": "Walk", "triggerName": "Walk"},
  {"animationName": "Run", "Behavior": "Run", "triggerName": "Run"},
  {"animationName": "Attack1", "Behavior": "Attack1", "triggerName": "Attack1"},
  {"animationName": "Attack2", "Behavior": "Attack2", "triggerName": "Attack2"},
  {"animationName": "GetHit", "Behavior": "GetHit", "triggerName": "GetHit"},
  {"animationName": "Shout", "Behavior": "Shout", "triggerName": "Shout"},
  {"animationName": "Dead", "Behavior": "Dead", "triggerName": "Dead"}])";

struct EnemyScene {
    Vec3 player{0, 1, 20};  // outside the sight trigger unless moved
    float sightRadius = 12;
    float attackRadius = 1.5f;
    float acceleration = 8;
    std::string aiExtra;     // more EnemyAI fields, each with a leading comma
    std::string enemyExtra;  // more enemy components, each with a leading comma
    std::string objects;     // more scene objects, each with a trailing comma
    bool playerHealth = true;

    std::string json() const {
        auto num = [](float v) { return std::to_string(v); };
        std::string p = "[" + num(player.x) + ", " + num(player.y) + ", " + num(player.z) + "]";
        return R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [60, 1, 60], "navArea": "Walkable"}]},
      )" + objects +
               R"(
      {"id": "player", "name": "Player", "tag": "Player", "position": )" +
               p + R"(, "components": [
        {"type": "RigidBody", "kinematic": true, "useGravity": false},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8})" +
               (playerHealth ? R"(, {"type": "Health"})" : "") + R"(]},
      {"id": "enemy", "name": "Zombie", "components": [
        {"type": "Animator", "controller": "Enemies/Test"},
        {"type": "NavAgent", "acceleration": )" +
               num(acceleration) + R"(},
        {"type": "SphereCollider", "trigger": true, "radius": )" +
               num(sightRadius) + R"(},
        {"type": "EnemyBehaviorControl", "behList": )" +
               kBehaviorTable + R"(},
        {"type": "EnemyAnimationControl"},
        {"type": "EnemyHealth", "colliderList": ["body", "head"]},
        {"type": "EnemyAI", "navAgent": "enemy", "positionPlayer": "player",
         "enemyBehContrl": "enemy", "attackDetection": "range", "enmHealth": "enemy",
         "AnimationIdle": "Idle", "AnimationIdleOther": "IdleOther",
         "attackList": ["Attack1", "Attack2"])" +
               aiExtra + "}" + enemyExtra + R"(],
       "children": [
        {"id": "range", "name": "Range", "components": [
          {"type": "SphereCollider", "trigger": true, "radius": )" +
               num(attackRadius) + R"(}, {"type": "EnemyAttackDetection"}]},
        {"id": "body", "name": "Body", "tag": "HitedEnemy", "position": [0, 1, 0], "components": [
          {"type": "BoxCollider", "size": [0.6, 1.2, 0.4]},
          {"type": "EnemyDamage", "damage": 1, "Health": "enemy", "enemyAI": "enemy"}]},
        {"id": "head", "name": "Head", "tag": "HitedEnemy", "position": [0, 1.8, 0],
         "components": [{"type": "SphereCollider", "radius": 0.2},
          {"type": "EnemyDamage", "damage": 10, "Health": "enemy", "enemyAI": "enemy"}]}]}],
      "navigation": {}})";
    }
};

// A reading of a layer-0 state of the test controller, at normalised time t.
inline StateReading reading(std::string_view name, float t, bool loop = true) {
    StateReading r;
    r.valid = !name.empty();
    r.name = name;
    r.layer = "BaseLayer";
    r.normalizedTime = t;
    r.length = 1;
    r.loop = loop;
    return r;
}

inline void writeEnemyAssets(TestEngine& t) {
    t.writeAsset("animators/Enemies/Test.json", kEnemyController);
}

}  // namespace rs::test
