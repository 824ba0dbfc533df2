#pragma once
// One weapon model on its own, for the animation-synchronised effects: an animator on a
// controller the test describes, a magazine, the behaviour controller beside them and the
// player's listener switched off (the test says what the player does). Sound starts are
// counted by the name of the object that played them; readings are made up for tables.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "PlayerScene.h"
#include "character/PlayerBehaviorControl.h"
#include "character/PlayerBehaviorListener.h"
#include "character/WeaponAmmo.h"
#include "core/animator.h"
#include "core/scene.h"
#include "support/TestEngine.h"

namespace rs::test {

struct StateDef {
    std::string name;
    float length;  // seconds
    bool loop;
    std::string exitTo;  // left for this state at the end of its play, when not empty
    std::string events;  // the state's "events" array, when not empty
    float exitDuration;  // seconds of the transition to exitTo, the state current meanwhile

    StateDef(std::string name, float length = 1, bool loop = true, std::string exitTo = "",
             std::string events = "", float exitDuration = 0)
        : name(std::move(name)),
          length(length),
          loop(loop),
          exitTo(std::move(exitTo)),
          events(std::move(events)),
          exitDuration(exitDuration) {}
};

// Every state is entered from any other by a trigger of its own name; the behaviour
// controller's own four triggers are always there. Layer "BaseLayer", entered at the first.
inline std::string effectController(const std::vector<StateDef>& states,
                                    const std::vector<std::string>& extraTriggers = {}) {
    std::vector<std::string> triggers = {"Idle", "Shot", "AimingShot", "Recharge"};
    for (const StateDef& s : states)
        if (std::find(triggers.begin(), triggers.end(), s.name) == triggers.end())
            triggers.push_back(s.name);
    for (const std::string& t : extraTriggers) triggers.push_back(t);
    std::string params, any, list;
    for (const std::string& t : triggers)
        params += std::string(params.empty() ? "" : ",") + R"({"name": ")" + t +
                  R"(", "type": "trigger"})";
    for (const StateDef& s : states) {
        any += std::string(any.empty() ? "" : ",") + R"({"to": ")" + s.name +
               R"(", "toSelf": false, "conditions": [{"trigger": ")" + s.name + R"("}]})";
        list += std::string(list.empty() ? "" : ",") + R"({"name": ")" + s.name +
                R"(", "length": )" + std::to_string(s.length) + R"(, "loop": )" +
                (s.loop ? "true" : "false");
        if (!s.exitTo.empty())
            list += R"(, "transitions": [{"to": ")" + s.exitTo +
                    R"(", "exitTime": 1, "duration": )" + std::to_string(s.exitDuration) + "}]";
        if (!s.events.empty()) list += R"(, "events": )" + s.events;
        list += "}";
    }
    return R"({"parameters": [)" + params + R"(], "layers": [{"name": "BaseLayer", "entry": ")" +
           states.front().name + R"(", "anyState": [)" + any + R"(], "states": [)" + list + "]}]}";
}

struct EffectSceneOptions {
    std::string controller;        // the weapon's controller JSON
    std::string ammo;              // more WeaponAmmo fields, each with a leading comma
    std::string weaponComponents;  // more components of the weapon, each with a leading comma
    std::string weaponChildren;    // children of the weapon, comma separated
    std::string playerComponents;  // more components of the player, each with a leading comma
    std::string objects;           // more root objects, each with a trailing comma
    bool weaponActive = true;
};

inline std::string effectScene(const EffectSceneOptions& o) {
    return R"({"objects": [)" + o.objects + R"(
  {"id": "player", "name": "Player", "tag": "Player", "components": [
    {"type": "PlayerBehaviorListener", "enabled": false})" +
           o.playerComponents + R"(]},
  {"id": "weapon", "name": "Weapon", "active": )" +
           (o.weaponActive ? "true" : "false") +
           R"(, "components": [
    {"type": "Animator", "controller": "Test/Effects"},
    {"type": "WeaponAmmo")" +
           o.ammo + R"(},
    {"type": "PlayerBehaviorControl", "plrBehavior": "player", "Triggers": []})" +
           o.weaponComponents + R"(],
   "children": [)" +
           o.weaponChildren + R"(]}]})";
}

inline std::string soundObject(const std::string& name) {
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "SoundSource", "clipLength": 0.05}]})";
}

struct EffectFixture {
    TestEngine t;
    Object* player = nullptr;
    Object* weapon = nullptr;
    Animator* animator = nullptr;
    WeaponAmmo* ammo = nullptr;
    PlayerBehaviorListener* listener = nullptr;
    SoundCounter* sounds = nullptr;

    bool load(const EffectSceneOptions& o, std::string* error = nullptr) {
        t.writeAsset("animators/Test/Effects.json", o.controller);
        if (!t.loadSceneText("Effects", effectScene(o), error)) return false;
        player = findObject("Player");
        weapon = &findComponent<PlayerBehaviorControl>(true)->object();  // may be inactive
        animator = weapon->component<Animator>();
        ammo = weapon->component<WeaponAmmo>();
        listener = player->component<PlayerBehaviorListener>();
        sounds = &player->addComponent<SoundCounter>();
        t.frames(1);
        return true;
    }
    StateReading now() const { return animator->currentState(0); }
    // Starts the state from its beginning (leaving it for `via` first when it is current).
    void restart(const std::string& state, const std::string& via = "Idle") {
        if (now().is(state)) {
            animator->play(via);
            t.frames(1);
        }
        animator->play(state);
        t.frames(1);
    }
    // Frames until the current state is `state` at a normalised time of at least `time`.
    bool runTo(const std::string& state, float time, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (now().is(state) && now().normalizedTime >= time) return true;
            t.frames(1);
        }
        return false;
    }
};

// A made-up reading of a state of layer "BaseLayer" at normalised time t.
inline StateReading stateAt(std::string_view name, float t, bool loop = true) {
    StateReading r;
    r.valid = !name.empty();
    r.name = name;
    r.layer = "BaseLayer";
    r.normalizedTime = t;
    r.length = 1;
    r.loop = loop;
    return r;
}

}  // namespace rs::test
