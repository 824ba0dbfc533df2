#pragma once
// An animator controller file read into flat arrays: the per-frame update walks indices only,
// names are looked up when game code sets a parameter or plays a state. The file format is in
// docs/media-ui.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/animator.h"

namespace rs::engine {

struct AnimParameter {
    std::string name;
    bool trigger = false;
    bool initial = false;  // booleans only
};

struct AnimCondition {
    int parameter = 0;
    uint64_t wanted = 1;  // a trigger wants 1 (set)
};

struct AnimTransition {
    int to = 0;
    float exitTime = -1;  // normalised; below 0: none
    float duration = 0;   // seconds
    bool toSelf = true;   // any-state transitions only: may re-enter the current state
    int conditionBegin = 0, conditionEnd = 0;
};

struct AnimEvent {
    float time = 0;  // fraction of one cycle, 0 to 1
    std::string operation;
};

struct AnimState {
    std::string name;
    float length = 1;  // seconds
    float speed = 1;
    bool loop = false;
    float rate = 1;  // speed / length: normalised time per second
    int transitionBegin = 0, transitionEnd = 0;
    int eventBegin = 0, eventEnd = 0;
};

struct AnimLayer {
    std::string name;
    int entry = 0;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // any-state ones first, then per state
    int anyEnd = 0;                           // any-state transitions are [0, anyEnd)
    std::vector<AnimEvent> events;            // per state, each range sorted by time

    int findState(std::string_view asked) const;
};

// Parameters are bits of one word: an animator's whole parameter state is 8 bytes.
constexpr int kMaxAnimParameters = 64;

struct AnimatorController {
    std::string path;  // the file, for messages
    std::vector<AnimParameter> parameters;
    std::vector<AnimLayer> layers;
    std::vector<AnimCondition> conditions;
};

// False and "<file>: <JSON pointer>: <what>" on the first fault.
bool parseAnimatorController(std::string_view text, const std::string& file,
                             AnimatorController& out, std::string& error);

// One layer's update by `seconds` of scaled time; `parameters` holds one bit per parameter.
// The operations of the animation events passed on the way are appended to `events`, in the
// order they were passed.
void advanceLayer(const AnimatorController& controller, const AnimLayer& layer,
                  AnimatorLayerRun& run, uint64_t& parameters, float seconds,
                  std::vector<const std::string*>& events);

}  // namespace rs::engine
