#pragma once
// A small free-roam map for the autopilot's tests: a 60 x 60 walkable floor with a baked
// navigation mesh and one long wall, the player with all the components a player's input
// reaches (body, controller, listener, health, weapon switcher and three weapon models), and
// whatever targets, pickups and weapons a test adds. A target dummy is an enemy's health with
// a damageable body and no AI, so it stands where it is put.
#include <memory>
#include <sstream>
#include <string>

#include "autopilot/FreeRoamAutopilot.h"
#include "autopilot/FreeRoamSight.h"
#include "character/PlayerScene.h"
#include "core/scene.h"
#include "support/TestEngine.h"

namespace rs::test {

inline std::string num3(Vec3 p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           "]";
}

inline std::string dummy(const std::string& id, Vec3 at, int health = 10) {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "position": )" + num3(at) +
           R"(, "components": [{"type": "EnemyHealth", "health": )" + std::to_string(health) +
           R"(, "colliderList": [")" + id + R"(/Body"]}],
      "children": [{"name": "Body", "tag": "HitedEnemy", "position": [0, 0.9, 0],
        "components": [{"type": "BoxCollider", "size": [0.8, 1.8, 0.8]}]}]},
    )";
}

inline std::string pickup(const std::string& type, const std::string& name, Vec3 at) {
    return R"({"name": ")" + name + R"(", "position": )" + num3(at) + R"(, "components": [
      {"type": ")" +
           type +
           R"(", "posY": 0}, {"type": "BoxCollider", "trigger": true, "size": [1, 1, 1]}]},
    )";
}

struct RoamArenaOptions {
    std::string objects;  // more scene objects, each with a trailing comma
    Vec3 player{0, 1, -20};
    float playerYaw = 0;  // degrees; 0 looks along +z
    int health = 100;
    std::string ammoA = R"(, "bulletCount": 7, "Magazine": 3)";
    std::string ammoB = R"(, "bulletCount": 20, "Magazine": 1)";
    std::string ammoC = R"(, "bulletCount": 3, "Magazine": 0, "maximalBullet": 1)";
    std::string nameC = "HandsGrenade";
};

inline std::string roamArena(const RoamArenaOptions& o) {
    std::string entries = R"({"animationName": "gunA", "buttonName": "1", "currentAnimator": true,
      "animatorObject": "gunA", "gameObjForAnimator": "gunA", "scriptAnimators": "gunA"},
     {"animationName": "gunB", "buttonName": "2", "animatorObject": "gunB",
      "gameObjForAnimator": "gunB", "scriptAnimators": "gunB"},
     {"animationName": ")" +
                          o.nameC +
                          R"(", "buttonName": "3", "animatorObject": "gunC",
      "gameObjForAnimator": "gunC", "scriptAnimators": "gunC"})";
    return R"({"navigation": {"agentRadius": 0.4, "agentHeight": 1.8, "agentClimb": 0.4,
                    "cellSize": 0.25},
  "objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "size": [60, 1, 60], "navArea": "Walkable"}]},
    {"name": "Wall", "tag": "BuildingBlock", "position": [0, 1.5, 0], "components": [
      {"type": "BoxCollider", "size": [30, 3, 1], "navArea": "Obstacle"}]},
    )" + o.objects +
           R"(
    {"id": "player", "name": "Player", "tag": "Player", "layer": "Player",
     "position": )" +
           num3(o.player) + R"(, "rotation": [0, )" + std::to_string(o.playerYaw) +
           R"(, 0], "components": [
      {"type": "RigidBody", "mass": 10, "lockRotationX": true, "lockRotationY": true,
       "lockRotationZ": true},
      {"type": "CapsuleCollider", "radius": 0.4, "height": 2},
      {"type": "PhysicsFirstPersonController", "cam": "camera"},
      {"type": "PlayerBehaviorListener"},
      {"type": "Health", "health": )" +
           std::to_string(o.health) + R"(},
      {"type": "ChangingGun", "EntAnimList": [)" +
           entries + R"(]}],
     "children": [
      {"id": "camera", "name": "Camera", "tag": "MainCamera", "position": [0, 0.6, 0],
       "components": [{"type": "Camera"}],
       "children": [)" +
           weaponObject("gunA", "Test/Weapon", o.ammoA) + "," +
           weaponObject("gunB", "Test/Weapon", o.ammoB) + "," +
           weaponObject("gunC", "Test/Weapon", o.ammoC) + R"(]}]}]})";
}

// The engine with the arena loaded and started, and the autopilot on the game's own probe,
// looking after every frame as the game binary has it do.
struct RoamArena {
    TestEngine t;
    std::ostringstream out;
    std::unique_ptr<FreeRoamAutopilot> pilot;
    Object* player = nullptr;

    bool load(const RoamArenaOptions& o = {}, FreeRoamAutopilotSettings s = {},
              std::string* error = nullptr) {
        t.writeAsset("animators/Test/Weapon.json", weaponController());
        if (!t.loadSceneText("Arena", roamArena(o), error)) return false;
        player = findObject("Player");
        pilot = std::make_unique<FreeRoamAutopilot>(freeRoamSight(), out, std::move(s));
        t.frames(1);
        return true;
    }
    // Frames, each followed by the autopilot's look; stops early once it has finished.
    void play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !pilot->finished(); ++i) {
            t.frames(1);
            pilot->afterFrame();
        }
    }
    Object& eye() { return *player->find("Camera"); }
    // Degrees between the view and the line from the eye to that point.
    float offAim(Vec3 at) {
        Vec3 to = (at - eye().position()).normalized();
        return std::acos(std::clamp(dot(eye().forward(), to), -1.0f, 1.0f)) * kRadToDeg;
    }
};

}  // namespace rs::test
