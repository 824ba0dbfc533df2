#pragma once
// An animator controller file read into flat arrays: the per-frame update walks indices only,
// names are looked up when game code sets a parameter or plays a state. The file format is in
// docs/media-ui.md.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/animator.h"

namespace rs::engine {

struct AnimParameter {
    std::string name;
    bool trigger = false;
    bool initial = false;  // booleans only
    // A float takes no bit of the parameter word: it only scales states' time, and the
    // animator keeps its value beside the word.
    bool isFloat = false;
    float initialFloat = 0;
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

// One key of a clip channel: `time` is a fraction of one cycle; `value` holds x, y, z of a
// position offset or a scale factor, or the x, y, z, w of a rotation quaternion.
struct ClipKey {
    float time = 0;
    float value[4] = {0, 0, 0, 1};
};

enum class ClipChannel : uint8_t { Position, Rotation, Scale };

// One channel of one model part in one state's clip; keys are [keyBegin, keyEnd) of the layer.
struct ClipTrack {
    int part = 0;  // index into AnimatorController::parts
    ClipChannel channel = ClipChannel::Position;
    int keyBegin = 0, keyEnd = 0;
};

struct AnimState {
    std::string name;
    float length = 1;  // seconds
    float speed = 1;
    bool loop = false;
    float rate = 1;           // speed / length: normalised time per second
    int speedParameter = -1;  // a float parameter that multiplies `rate`; -1: none
    int transitionBegin = 0, transitionEnd = 0;
    int eventBegin = 0, eventEnd = 0;
    int trackBegin = 0, trackEnd = 0;  // the state's clip
};

// A state that plays once stops at 1 in the update that reaches its end, where an exit time
// of 1 is met and the blend out of it starts from 1. A finished state that stays (nothing took
// it away) counts on from there, as though one more cycle ran, to rest just short of 2: a
// reader sees it finished, with a cycle index of 1, never a second pass begun, and a rule that
// waits for most of a cycle of a state (the hold of a protected animation) lets go of it.
constexpr float kPlayedOnceRest = 2.0f - std::numeric_limits<float>::epsilon();

// How far an update may take the time of a state that plays once: to its end, then to its
// rest; a finished state being blended out holds where it stands.
inline float playedOnceStop(float time, bool leaving) {
    if (time < 1) return 1;
    return leaving ? time : kPlayedOnceRest;
}

// One state as the common update needs it. Most frames of most animators only advance time
// and test one exit point; reading that from one record per state, instead of walking
// state -> transitions -> conditions, is what keeps the per-frame update cheap. A record is a
// whole cache line, so that finding a state's step is a shift.
struct alignas(64) AnimStep {
    // The step alone decides an update of the state while (parameters & wake) == calm: then no
    // transition that needs a trigger can fire. A state the step cannot decide (events, more
    // than one transition without triggers, an any-state transition without one) has wake 0
    // and calm 1, which no parameters meet: one test instead of two on the hot path.
    uint64_t wake = 0;  // triggers named by the state's or the any-state transitions
    uint64_t calm = 0;
    uint64_t boolMask = 0;  // the bools tested by the state's one transition without triggers
    uint64_t boolWant = 0;  // and the values it wants
    float rate = 1;         // AnimState::rate
    float end = std::numeric_limits<float>::infinity();       // 1 unless looping
    float rest = std::numeric_limits<float>::infinity();      // kPlayedOnceRest unless looping
    float exitTime = std::numeric_limits<float>::infinity();  // of that transition; none: never
    float duration = 0;                                       // of that transition
    int to = 0;                                               // its target
    bool perCycle = false;  // a looping state's exit time below 1: offered once per cycle
};

struct AnimLayer {
    std::string name;
    int entry = 0;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // any-state ones first, then per state
    int anyEnd = 0;                           // any-state transitions are [0, anyEnd)
    std::vector<AnimEvent> events;            // per state, each range sorted by time
    std::vector<ClipTrack> tracks;            // per state
    std::vector<ClipKey> keys;                // per track, sorted by time
    std::vector<int> parts;                   // the parts any clip of the layer moves

    int findState(std::string_view asked) const;
};

// Parameters are bits of one word: an animator's whole parameter state is 8 bytes.
constexpr int kMaxAnimParameters = 64;
// Clip limits: model parts per controller, tracks per clip, keys per channel.
constexpr int kMaxClipParts = 64;
constexpr int kMaxClipTracks = 64;
constexpr int kMaxClipKeys = 256;

struct AnimatorController {
    std::string path;  // the file, for messages
    std::vector<AnimParameter> parameters;
    std::vector<AnimLayer> layers;
    std::vector<AnimCondition> conditions;
    // The child objects the clips move, as paths below the animator's object.
    std::vector<std::string> parts;
    // Layer 0's states as the common update reads them. With more layers no step decides an
    // update alone: it has to go through every layer.
    std::vector<AnimStep> steps;
};

// False and "<file>: <JSON pointer>: <what>" on the first fault.
bool parseAnimatorController(std::string_view text, const std::string& file,
                             AnimatorController& out, std::string& error);

// The span of normalised time one state covered in one update. A state entered since the last
// update includes its start point, so an event or exit time at 0 is not skipped.
struct AnimSpan {
    float from = 0, to = 0;
    bool closed = false;  // `from` itself counts as passed
};

inline bool spanPasses(const AnimSpan& span, float point) {
    return point <= span.to && (span.closed ? span.from <= point : span.from < point);
}

// std::floor for the normalised times, which are never negative: in the range where a float
// has a fraction, truncation is the floor (and a shorter instruction sequence than floor's).
inline float wholeCycles(float time) {
    return time < 8388608.0f ? static_cast<float>(static_cast<int>(time)) : time;
}

// A looping state offers an exit time below 1 once per cycle, in the update that passes it
// (`perCycle`); otherwise the exit time (0 or more) holds from the moment it is reached.
inline bool exitPassed(bool perCycle, float exitTime, const AnimSpan& span) {
    if (!perCycle) return span.to >= exitTime;
    if (span.to - span.from >= 1) return true;  // a whole cycle passed
    // A span shorter than a cycle meets at most this cycle's point and the next one's.
    float point = wholeCycles(span.from) + exitTime;
    return spanPasses(span, point) || spanPasses(span, point + 1);
}

// A transition that fires makes its target next for `duration` seconds, or current at once.
inline void enterState(AnimatorLayerRun& run, int to, float duration) {
    if (duration > 0) {
        run.next = to;
        run.nextTime = 0;
        run.nextFresh = true;
        run.elapsed = 0;
        run.duration = duration;
    } else {
        run.current = to;
        run.time = 0;
        run.fresh = true;
    }
}

// Fills controller.steps once the whole file is read.
void flattenSteps(AnimatorController& controller);

// The common update of a layer, inlined into the module's loop: false, with `run` untouched,
// when the full advanceLayer is needed (a play or a transition pending, a wake bit set, or a
// state the step cannot decide). `seconds` is more than 0.
inline bool stepDirect(const AnimStep* steps, AnimatorLayerRun& run, uint64_t parameters,
                       float seconds) {
    const AnimStep& s = steps[run.current];
    // One branch for all the reasons to leave: on this loop each branch costs about as much as
    // the arithmetic of the step.
    bool pending = (run.pendingPlay != -1) | (run.next != -1);
    if (pending | ((parameters & s.wake) != s.calm)) return false;
    // Nothing is being left here: a state that plays once stops at its end, then at its rest.
    float stop = run.time < s.end ? s.end : s.rest;
    AnimSpan span{run.time, std::min(run.time + seconds * s.rate, stop), run.fresh};
    run.time = span.to;
    run.fresh = false;
    if (exitPassed(s.perCycle, s.exitTime, span) && (parameters & s.boolMask) == s.boolWant)
        enterState(run, s.to, s.duration);
    return true;
}

// One layer's update by `seconds` of scaled time; `parameters` holds one bit per parameter,
// `floats` one value per parameter (read for the float ones only; null when there are none).
// The operations of the animation events passed on the way are appended to `events`, in the
// order they were passed.
void advanceLayer(const AnimatorController& controller, const AnimLayer& layer,
                  AnimatorLayerRun& run, uint64_t& parameters, const float* floats, float seconds,
                  std::vector<const std::string*>& events);

}  // namespace rs::engine
