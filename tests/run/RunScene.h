#pragma once
// A small run scene for the run's component tests: a player with touch look, the run
// controller with its UI and weapon objects, a weapon picker and a list of levels.
#include <string>

#include "support/TestEngine.h"

namespace rs::test {

// Idle hands; "Shot" plays once; the reload and melee states are reached by play().
inline constexpr const char* kHandsController = R"({
  "parameters": [{"name": "reloading", "type": "bool"}, {"name": "meeleAttack", "type": "bool"},
                 {"name": "changingWeapon", "type": "bool"}],
  "layers": [{"name": "BaseLayer", "entry": "Idle", "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Shot", "length": 0.2, "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Player_Reload", "length": 1, "loop": true},
    {"name": "Character_Malee", "length": 1, "loop": true},
    {"name": "Throw", "length": 1, "events": [{"time": 0.5, "operation": "Grenade"}]}]}]})";

// "Attack(1)" lasts half a second and goes back to "Run".
inline constexpr const char* kEnemyController = R"J({
  "layers": [{"name": "BaseLayer", "entry": "Idle", "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Run", "length": 1, "loop": true},
    {"name": "Attack(1)", "length": 0.5, "transitions": [{"to": "Run", "exitTime": 1}]},
    {"name": "Hit", "length": 0.3, "transitions": [{"to": "Run", "exitTime": 1}]},
    {"name": "Dead", "length": 1}]}]})J";

inline constexpr const char* kCrosshairController = R"({
  "layers": [{"name": "BaseLayer", "entry": "Idle", "states": [
    {"name": "Idle", "length": 1, "loop": true}, {"name": "Crosshair", "length": 0.2}]}]})";

// An enemy standing still unless told to chase; its collider is what the gun's ray hits.
inline std::string zombieTemplate(float health = 0, float speed = 3, float damage = 0.25f) {
    return R"({"id": "z", "name": "Zombie", "components": [
      {"type": "Enemy", "enemyInformation": {"Health": )" +
           std::to_string(health) + R"(, "Speed": )" + std::to_string(speed) + R"(, "Damage": )" +
           std::to_string(damage) + R"(}, "popupText": "popup"},
      {"type": "NavAgent"}, {"type": "Animator", "controller": "Enemies/Zombie"},
      {"type": "CapsuleCollider"}, {"type": "MiniMapComponent"}],
      "children": [{"id": "popup", "name": "Popup", "components": [{"type": "Label"}]}]})";
}

// A weapon object with a gun controller; `extra` adds fields to it.
inline std::string gunObject(const std::string& id, const std::string& weaponName,
                             const std::string& extra = "", bool active = true) {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "active": )" +
           (active ? "true" : "false") + R"(, "components": [
      {"type": "Animator", "controller": "Weapons/Hands"}, {"type": "SoundSource"},
      {"type": "GunScript", "m_nameWeapon": ")" +
           weaponName + R"(", "handsAnimator": ")" + id + R"(", "reloadSound_source": ")" + id +
           R"(", "muzzelSpawn": ")" + id + R"(")" + extra +
           R"(}], "children": [{"name": "hitMarkerSound", "components": [{"type": "SoundSource"}]}]})";
}

// The run scene. `levels` are extra objects (Level components and their points, listed by
// id in `levelIds`); `weapons` replaces the five plain weapon objects.
struct RunScene {
    std::string levels;
    std::string levelIds;
    std::string templates = R"(["Enemies/Zombie"])";
    std::string weapons;
    std::string extra;
    std::string playerExtra;  // more player components, each with a leading comma
    std::string sections;     // top-level sections after the objects, each with a leading comma
    std::string gameOver;     // components of the game-over panel

    std::string json() const {
        std::string w = weapons.empty() ? R"({"id": "tommy", "name": "tommy"},
          {"id": "shoot", "name": "shoot"}, {"id": "gren", "name": "gren"},
          {"id": "bomb", "name": "bomb"}, {"id": "heli", "name": "heli"},)"
                                        : weapons + ",";
        return R"({"objects": [
      {"id": "player", "name": "Player", "tag": "Player", "components": [
        {"type": "PlayerController"}, {"type": "TouchLookDrag"}, {"type": "TouchLookTurn"})" +
               playerExtra + R"(],
       "children": [{"name": "Eyes", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
      {"id": "cross", "name": "Crosshair", "components": [
        {"type": "Animator", "controller": "UI/Crosshair"}]},
      {"id": "bar", "name": "HealthBar", "components": [{"type": "UiRect"}, {"type": "Image"}]},
      {"id": "over", "name": "PanelGameOver", "components": [)" +
               gameOver + R"(]}, {"id": "hurt", "name": "PanelHealth"},
      {"id": "pause", "name": "PanelPause"}, {"id": "target", "name": "TargetGrenade"},
      {"id": "score", "name": "Score", "components": [{"type": "Label"}]},
      {"id": "slots", "name": "Slots"},
      {"id": "picker", "name": "BtnWeapon", "components": [
        {"type": "Btnweapon", "AllWeapon": "slots"}]},
      )" + w + extra +
               levels + R"(
      {"id": "gc", "name": "Run", "components": [{"type": "GameController",
        "animCrosshair": "cross", "bloodEff": "Blood", "healthBar": "bar",
        "lstEnemyTemplates": )" +
               templates + R"(, "lstLevel": [)" + levelIds + R"(],
        "panelGameOver": "over", "panelHealth": "hurt", "scoreText": "score",
        "btnWeapon": "picker", "tommyGun": "tommy", "shootGun": "shoot", "grenade": "gren",
        "bommber": "bomb", "helicoper": "heli", "targetGrenade": "target",
        "PanelPause": "pause"}]}])" +
               sections + "}";
    }
};

// A level object with its play point and spawn points, as scene text and its id.
inline std::string levelObject(const std::string& id, float x, int numEnemy, int spawnPoints = 1) {
    std::string points, refs;
    for (int i = 0; i < spawnPoints; ++i) {
        std::string pid = id + "_sp" + std::to_string(i);
        points += R"(, {"id": ")" + pid + R"(", "name": ")" + pid + R"(", "position": [)" +
                  std::to_string(x + 3 * i) + ", 0, 10]}";
        refs += (i ? ", \"" : "\"") + pid + "\"";
    }
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "components": [{"type": "Level",
      "transformPlayGame": ")" +
           id + R"(_play", "transformCreateEnemy": [)" + refs + R"(], "numEnemy": )" +
           std::to_string(numEnemy) + R"(}]},
      {"id": ")" +
           id + R"(_play", "name": ")" + id + R"(_play", "position": [)" + std::to_string(x) +
           ", 0, 0]}" + points + ",";
}

// A walkable floor round the origin and the section that bakes the navigation mesh on it.
inline constexpr const char* kFloor = R"({"name": "Floor", "position": [0, -0.5, 0],
  "components": [{"type": "BoxCollider", "size": [60, 1, 60], "navArea": "Walkable"}]},)";
inline constexpr const char* kNavigation = R"(, "navigation": {})";

inline void writeRunAssets(TestEngine& t, const std::string& zombie = zombieTemplate()) {
    t.writeAsset("animators/Weapons/Hands.json", kHandsController);
    t.writeAsset("animators/Enemies/Zombie.json", kEnemyController);
    t.writeAsset("animators/UI/Crosshair.json", kCrosshairController);
    t.writeAsset("resources/Blood.json", R"({"name": "Blood"})");
    t.writeAsset("resources/Enemies/Zombie.json", zombie);
}

}  // namespace rs::test
