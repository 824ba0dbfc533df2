#pragma once
// The animator: the state machine of a model. Its graph (layers, states, parameters,
// transitions, animation events) is a controller file under assets/animators, named by the
// `controller` field without its extension ("Enemies/Zombie"). The engine advances every live
// animator once per frame after the frame ticks, in scaled time, so a time scale of 0 freezes
// it. Parameter and state writes made during a frame take effect at that update: a state
// played in a tick is seen by readers from the next frame on.
//
// An animator whose object is deactivated and activated again starts over in each layer's
// entry state; its parameters keep their values.
#include <string>
#include <string_view>

#include "core/animterms.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

namespace engine {
struct AnimatorController;
}

// One reading of a layer's current or next state. The names point into the controller, which
// the engine keeps for as long as it runs. A state that plays once reads a normalised time of
// 1 at its end, and keeps it while a blend takes the state away; one that stays counts on from
// there and rests just short of 2: one pass, finished.
struct StateReading {
    bool valid = false;        // false for the next state outside a transition
    std::string_view name;     // the state's own name
    std::string_view layer;    // the layer's name, for the qualified path
    float normalizedTime = 0;  // cycles played; passes 1, 2, 3 ... while looping
    float length = 0;          // seconds of one cycle at speed 1
    float speed = 1;           // multiplies time in the state
    bool loop = false;

    // The state-name test: the own name or the layer path ("BaseLayer.Hide").
    bool is(std::string_view asked) const { return valid && stateNameMatches(layer, name, asked); }
};

// Where one layer stands; advanced by the engine. What every update reads comes first, the
// transition's own fields after it, so a run fits in few cache lines.
struct AnimatorLayerRun {
    int current = 0;       // state index in the layer
    float time = 0;        // normalised time of the current state
    int next = -1;         // transition target, -1 outside a transition
    int pendingPlay = -1;  // state asked for by play(), entered at the next update
    bool fresh = true;     // the current state has not advanced since it was entered
    bool nextFresh = true;
    float nextTime = 0;  // normalised time of the target
    float elapsed = 0;   // seconds into the transition
    float duration = 0;  // seconds the transition lasts
};

class Animator : public Component {
public:
    std::string controller;  // path under assets/animators without ".json"

    static void fields(FieldList<Animator>& f) { RS_FIELD(f, controller); }

    // Parameters. A trigger stays set until a transition consumes it or it is reset.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    // A float parameter scales the time of the states that name it as their speed parameter.
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    bool triggerSet(std::string_view name) const;
    // What the controller defines, asked without a warning: for checking scene data up front.
    bool hasTrigger(std::string_view name) const;
    bool hasState(std::string_view state, int layer = 0) const;  // own name or layer path
    // Seconds of one cycle of a state at speed 1; 0 when there is no such state.
    float stateLength(std::string_view state, int layer = 0) const;

    // Starts the state (own name or layer path) from its beginning at the next update, unless
    // it is already the current state, which then goes on. Either way a running transition
    // of the layer is cancelled.
    void play(std::string_view state, int layer = 0);

    StateReading currentState(int layer = 0) const;
    StateReading nextState(int layer = 0) const;
    bool inTransition(int layer = 0) const;
    int layerCount() const;
    bool hasController() const { return data_ != nullptr; }

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

    // Engine side: where the animation module keeps this animator's state.
    int runSlot = -1;

private:
    enum class Kind { Trigger, Bool, Float };
    int parameterIndex(std::string_view name, Kind wanted) const;
    AnimatorLayerRun* layerRun(int layer) const;
    void setParameter(int index, bool value);
    bool parameter(int index) const;

    const engine::AnimatorController* data_ = nullptr;
};

}  // namespace rs
