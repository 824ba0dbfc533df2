/*
 * Builds the player's scene and its weapons' animators as JSON text and loads them into a test
 * engine. The text is joined from small pieces (controller, trigger rows, weapon object, weapon
 * list entry), with PlayerSceneOptions choosing the start position and the weapons. A weapon's id
 * ties its object to its list entry, and the state names tie the trigger rows to the controller,
 * so the two sides have to change together. PlayerFixture::load has to succeed before the
 * fixture's pointers or gun() are used.
 */
#pragma once
// A small free-roam player on real physics: flat ground, a ramp, a tunnel volume, the player's
// capsule body with all its components, a camera with the death-camera body, and weapons with
// their own animators and magazines. Sound starts are counted by the object that played them.
#include <map>
#include <string>
#include <vector>

#include "character/ChangingGun.h"
#include "character/CountAmmo.h"
#include "character/DropCamera.h"
#include "character/Health.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/PlayerBehaviorControl.h"
#include "character/PlayerBehaviorListener.h"
#include "character/PlayerSitDown.h"
#include "character/PlayerWalk.h"
#include "character/WeaponAmmo.h"
#include "core/fields.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/input/VirtualInput.h"
#include "engine/media/Audio.h"
#include "support/TestEngine.h"

namespace rs::test {

// Entries are keyed by object name, so sources on objects of the same name share one list.
class SoundCounter : public Component {
public:
    std::map<std::string, std::vector<double>> plays;  // game times of each start
    void lateFrameTick() override {
        auto* audio = engine::Engine::current().module<engine::AudioModule>();
        // A start without a source has no object to file it under and is left out.
        for (const auto& s : audio->startedThisFrame())
            if (s.source) plays[s.source->object().name].push_back(gameTime());
    }
    // Looks up with find, as operator[] would add an entry and could not be used in a const
    // method. A name that never played gives 0.
    int count(const std::string& name) const {
        auto it = plays.find(name);
        return it == plays.end() ? 0 : static_cast<int>(it->second.size());
    }
};

// Idle, Walk, Run, Shot, Aiming, AimingShot, AimingWalk, Recharge, Get and Hide on
// "BaseLayer", each entered by its trigger from any state. Hide does not loop and takes 100
// frames, so its normalised time moves by 0.01 a frame.
inline std::string weaponController(bool withHide = true) {
    std::string params, any, states;
    const char* names[] = {"Idle",       "Walk",       "Run",      "Shot", "Aiming",
                           "AimingShot", "AimingWalk", "Recharge", "Get",  "Hide"};
    for (const char* n : names) {
        bool hide = std::string(n) == "Hide";
        if (hide && !withHide) continue;
        params += std::string(params.empty() ? "" : ",") + R"({"name": ")" + n +
                  R"(", "type": "trigger"})";
        any += std::string(any.empty() ? "" : ",") + R"({"to": ")" + n +
               R"(", "toSelf": false, "conditions": [{"trigger": ")" + n + R"("}]})";
        std::string length = hide ? "1.6666667" : "1.0";
        // Get is one second long like the looping states but plays once, and it has no transition
        // of its own, so the animator stays in it until another trigger is set.
        std::string loop = hide || std::string(n) == "Get" ? "false" : "true";
        states += std::string(states.empty() ? "" : ",") + R"({"name": ")" + n +
                  R"(", "length": )" + length + R"(, "loop": )" + loop + "}";
    }
    // The leading comma is fixed here because the nine other names have already filled the list.
    if (!withHide)  // the hide trigger exists but leads nowhere
        params += R"(, {"name": "Hide", "type": "trigger"})";
    return R"({"parameters": [)" + params + R"(], "layers": [{"name": "BaseLayer",
      "entry": "Idle", "anyState": [)" +
           any + R"(], "states": [)" + states + "]}]}";
}

// Trigger, state and behaviour share one name in every row. Tests also pick rows by position
// (Recharge is row 7, counted from 0), so a new name belongs at the end of the list.
inline std::string triggerRows() {
    std::string rows;
    const char* names[] = {"Idle",       "Walk",       "Run",      "Shot", "Aiming",
                           "AimingShot", "AimingWalk", "Recharge", "Get",  "Hide"};
    for (const char* n : names) {
        std::string name(n);
        // These two rows are the ones marked as using ammunition; with an empty magazine the
        // control tests expect such a behaviour to pull the "Idle" trigger instead of its own.
        bool ammo = name == "Shot" || name == "AimingShot";
        rows += std::string(rows.empty() ? "" : ",") + R"({"TriggerName": ")" + name +
                R"(", "AnimationName": ")" + name + R"(", "Behavior": ")" + name +
                R"(", "enableAmmo": )" + (ammo ? "true" : "false") + "}";
    }
    return "[" + rows + "]";
}

// The two optional texts have different shapes. `ammo` is spliced in right after the type field,
// so it has to begin with a comma, as in `, "bulletCount": 7`. `rows` is a whole JSON array with
// its brackets, and left empty it means the default rows.
inline std::string weaponObject(const std::string& id, const std::string& controller,
                                const std::string& ammo = "", const std::string& rows = "") {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "active": false,
      "components": [{"type": "Animator", "controller": ")" +
           controller + R"("},
        {"type": "WeaponAmmo")" +
           ammo + R"(},
        {"type": "PlayerBehaviorControl", "plrBehavior": "player", "Triggers": )" +
           (rows.empty() ? triggerRows() : rows) + R"(}]})";
}

// One id fills the name and all three object references, so it has to match the id given to
// weaponObject.
inline std::string weaponEntry(const std::string& id, const std::string& button,
                               bool current = false) {
    return R"({"animationName": ")" + id + R"(", "buttonName": ")" + button +
           R"(", "currentAnimator": )" + (current ? "true" : "false") + R"(, "animatorObject": ")" +
           id + R"(", "gameObjForAnimator": ")" + id + R"(", "scriptAnimators": ")" + id + R"("})";
}

struct PlayerSceneOptions {
    // Pasted directly behind gunC's object, so a text that isn't empty has to start with a comma.
    std::string weapons;  // extra weapon objects under the camera, after the three defaults
    // Comma-separated entries without the surrounding brackets. A list given here replaces the
    // default one whole, yet the objects of gunA, gunB and gunC stay in the scene.
    std::string
        entries;  // the ChangingGun list; default: gunA on "1" (in hand), gunB "3", gunC "5"
    // A JSON array as text. The ground's top is at y = 0 (centre -0.5, half thickness 0.5) and the
    // capsule is 2 high, so a centre at 1.0 stands just on it.
    std::string playerPosition = "[0, 1.0, 0]";
};

// References start at an object's id and may go on down its children, as in "player/Walk";
// renaming a child means changing its references too. The tunnel's trigger spans x 28 to 32, y 0
// to 2 and z -5 to 5, which is why a start at [30, 1.0, 0] lies inside it.
inline std::string playerScene(const PlayerSceneOptions& o = {}) {
    std::string entries = o.entries.empty()
                              ? weaponEntry("gunA", "1", true) + "," + weaponEntry("gunB", "3") +
                                    "," + weaponEntry("gunC", "5")
                              : o.entries;
    // At 60 frames a second the clip lasts about three frames, so a sound soon ends and can be
    // started again.
    std::string sound = R"({"type": "SoundSource", "clipLength": 0.05})";
    return R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [
    {"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "Ramp", "position": [0, 0, 60], "rotation": [-30, 0, 0], "components": [
    {"type": "BoxCollider", "size": [10, 1, 20]}]},
  {"id": "tunnel", "name": "Tunnel", "position": [30, 1, 0], "components": [
    {"type": "BoxCollider", "trigger": true, "size": [4, 2, 10]},
    {"type": "EnterInTunnel", "playerSitDown": "player"}]},
  {"name": "Counter", "components": [{"type": "UiRect"}, {"type": "Label"}, {"type": "CountAmmo"}]},
  {"id": "player", "name": "Player", "tag": "Player", "layer": "Player",
   "position": )" +
           o.playerPosition + R"(, "components": [
    {"type": "RigidBody", "mass": 10, "lockRotationX": true, "lockRotationY": true,
     "lockRotationZ": true},
    {"type": "CapsuleCollider", "radius": 0.4, "height": 2},
    {"type": "PhysicsFirstPersonController", "cam": "camera"},
    {"type": "PlayerBehaviorListener"},
    {"type": "Health"},
    {"type": "ChangingGun", "counterAmmo": "Counter", "EntAnimList": [)" +
           entries + R"(]},
    {"type": "PlayerWalk", "audioWalk": "player/Walk", "audioRun": "player/Run",
     "audioJump": "player/Jump", "audioLanding": "player/Landing"},
    {"type": "PlayerSitDown", "cameraPlayer": "camera", "posSitDown": "player/SitMark",
     "posStandtUp": "player/StandMark", "GunColUp": "player/GunColUp",
     "GunColDown": "player/GunColDown", "StandUp": "player", "SitDown": "player/CrouchCapsule"},
    {"type": "HoteKey"}],
   "children": [
    {"name": "Walk", "components": [)" +
           sound + R"(]},
    {"name": "Run", "components": [)" +
           sound + R"(]},
    {"name": "Jump", "components": [)" +
           sound + R"(]},
    {"name": "Landing", "components": [)" +
           sound + R"(]},
    {"name": "SitMark", "position": [0, 0.25, 0]},
    {"name": "StandMark", "position": [0, 0.6, 0]},
    {"name": "GunColUp"},
    {"name": "GunColDown", "active": false},
    {"name": "CrouchCapsule", "tag": "Player", "components": [
      {"type": "CapsuleCollider", "radius": 0.4, "height": 1.44, "enabled": false}]},
    {"id": "camera", "name": "Camera", "tag": "MainCamera", "position": [0, 0.6, 0],
     "components": [{"type": "Camera"},
       {"type": "RigidBody", "kinematic": true, "useGravity": false},
       {"type": "SphereCollider", "radius": 0.2, "trigger": true},
       {"type": "DropCamera", "rbCamera": "camera", "playerHealth": "player",
        "colliderCamera": "camera", "playerCurrentGun": "player"}],
     "children": [)" +
           weaponObject("gunA", "Test/Weapon", R"(, "bulletCount": 7, "Magazine": 3)") + "," +
           weaponObject("gunB", "Test/Weapon", R"(, "bulletCount": 20, "Magazine": 1)") + "," +
           weaponObject("gunC", "Test/Weapon", R"(, "bulletCount": 5, "Magazine": 5)") + o.weapons +
           R"(]}]}]})";
}

inline PlayerSceneOptions standingAt(std::string position) {
    PlayerSceneOptions o;
    o.playerPosition = std::move(position);
    return o;
}
inline PlayerSceneOptions withWeapons(std::string entries, std::string weapons = "") {
    PlayerSceneOptions o;
    o.entries = std::move(entries);
    o.weapons = std::move(weapons);
    return o;
}

// The engine, the scene loaded and started, and handles on the player's parts.
struct PlayerFixture {
    // The engine exists from here on, before any scene, so a test can store preferences first and
    // have load() start the scene with them.
    explicit PlayerFixture(const TestEngineOptions& options = {}) : t(options) {}
    TestEngine t;
    // These stay null until load() succeeds, and they point at objects of the loaded scene, which
    // the fixture does not own.
    Object* player = nullptr;
    PhysicsFirstPersonController* controller = nullptr;
    PlayerBehaviorListener* listener = nullptr;
    ChangingGun* guns = nullptr;
    Health* health = nullptr;
    PlayerSitDown* sit = nullptr;
    SoundCounter* sounds = nullptr;

    bool load(const PlayerSceneOptions& o = {}, std::string* error = nullptr) {
        // Both controllers are written before the scene is loaded, because its weapons name them.
        // The default weapons use Test/Weapon; Test/NoHide is there for a test that passes that
        // name to weaponObject.
        t.writeAsset("animators/Test/Weapon.json", weaponController());
        t.writeAsset("animators/Test/NoHide.json", weaponController(false));
        if (!t.loadSceneText("Roam", playerScene(o), error)) return false;
        player = findObject("Player");
        controller = player->component<PhysicsFirstPersonController>();
        listener = player->component<PlayerBehaviorListener>();
        guns = player->component<ChangingGun>();
        health = player->component<Health>();
        sit = player->component<PlayerSitDown>();
        // Added before the first frame runs, so sounds started in that frame are counted too.
        sounds = &player->addComponent<SoundCounter>();
        t.frames(1);
        return true;
    }
    // The button stays down until it is released by a second call with false; a single press takes
    // a press, one frame and a release.
    void press(const char* button, bool down = true) { t.engine().input().setButton(button, down); }
    // The value holds over the following frames, so a one-frame turn has to set it back to 0.
    void axis(const char* name, float value) { t.engine().input().setAxis(name, value); }
    // The result of find is dereferenced unchecked, so the id has to belong to a weapon under the
    // camera.
    Object& gun(const std::string& id) { return *player->find("Camera/" + id); }
};

}  // namespace rs::test
