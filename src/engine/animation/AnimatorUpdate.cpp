// The per-frame step of one animator: time, animation events, transitions.
#include <algorithm>
#include <cmath>

#include "engine/animation/AnimatorController.h"

namespace rs::engine {

namespace {

// A speed parameter below 0 holds the state still: time in a state never runs back.
float rateOf(const AnimState& s, const float* floats) {
    return s.speedParameter < 0 ? s.rate : s.rate * std::max(floats[s.speedParameter], 0.0f);
}

AnimSpan advance(const AnimState& s, const float* floats, float& time, bool& fresh, float seconds,
                 bool leaving) {
    AnimSpan span{time, time + seconds * rateOf(s, floats), fresh};
    if (!s.loop) span.to = std::min(span.to, playedOnceStop(time, leaving));
    time = span.to;
    fresh = false;
    return span;
}

void collectEvents(const AnimLayer& layer, const AnimState& s, const AnimSpan& span,
                   std::vector<const std::string*>& out) {
    if (span.to == span.from && !span.closed) return;
    // Each cycle the span touches, then each event of that cycle in time order: one call per
    // pass, so a frame that spans two passes calls twice.
    int first = static_cast<int>(std::floor(span.from));
    int last = s.loop ? static_cast<int>(std::floor(span.to)) : 0;
    for (int cycle = s.loop ? first : 0; cycle <= last; ++cycle)
        for (int e = s.eventBegin; e < s.eventEnd; ++e)
            if (spanPasses(span, static_cast<float>(cycle) + layer.events[e].time))
                out.push_back(&layer.events[e].operation);
}

bool exitReached(const AnimState& s, const AnimTransition& t, const AnimSpan& span) {
    return t.exitTime < 0 || exitPassed(s.loop && t.exitTime < 1, t.exitTime, span);
}

bool conditionsHold(const AnimatorController& c, const AnimTransition& t, uint64_t params) {
    for (int i = t.conditionBegin; i < t.conditionEnd; ++i)
        if ((params >> c.conditions[i].parameter & 1) != c.conditions[i].wanted) return false;
    return true;
}

void fire(const AnimatorController& c, const AnimTransition& t, AnimatorLayerRun& run,
          uint64_t& params) {
    for (int i = t.conditionBegin; i < t.conditionEnd; ++i)
        if (c.parameters[c.conditions[i].parameter].trigger)
            params &= ~(uint64_t{1} << c.conditions[i].parameter);
    enterState(run, t.to, t.duration);
}

void evaluateTransitions(const AnimatorController& c, const AnimLayer& layer, AnimatorLayerRun& run,
                         const AnimSpan& span, uint64_t& params) {
    const AnimState& s = layer.states[run.current];
    for (int i = 0; i < layer.anyEnd; ++i) {
        const AnimTransition& t = layer.transitions[i];
        if (!t.toSelf && t.to == run.current) continue;
        if (exitReached(s, t, span) && conditionsHold(c, t, params)) return fire(c, t, run, params);
    }
    for (int i = s.transitionBegin; i < s.transitionEnd; ++i) {
        const AnimTransition& t = layer.transitions[i];
        if (exitReached(s, t, span) && conditionsHold(c, t, params)) return fire(c, t, run, params);
    }
}

// The trigger bits a transition needs; the bools it tests go to `mask` and `want`. False when
// one bool is asked for both values (such a transition never holds; no mask says that).
bool conditionBits(const AnimatorController& c, const AnimTransition& t, uint64_t& triggers,
                   uint64_t& mask, uint64_t& want) {
    for (int i = t.conditionBegin; i < t.conditionEnd; ++i) {
        uint64_t bit = uint64_t{1} << c.conditions[i].parameter;
        uint64_t wanted = c.conditions[i].wanted ? bit : 0;
        if (c.parameters[c.conditions[i].parameter].trigger) {
            triggers |= bit;
        } else {
            if ((mask & bit) != 0 && (want & bit) != wanted) return false;
            mask |= bit;
            want |= wanted;
        }
    }
    return true;
}

// A transition that needs a trigger cannot fire while none of the `wake` bits is set, so the
// step only has to decide the one transition without triggers, if there is one.
AnimStep flattenState(const AnimatorController& c, const AnimLayer& layer, const AnimState& s,
                      bool mayBeDirect, uint64_t anyTriggers) {
    AnimStep step;
    step.rate = s.rate;
    if (!s.loop) step.end = 1, step.rest = kPlayedOnceRest;
    step.wake = anyTriggers;
    // The step's rate is the controller's; a speed parameter is the animator's own.
    bool direct = mayBeDirect && s.eventBegin == s.eventEnd && s.speedParameter < 0;
    bool found = false;
    for (int i = s.transitionBegin; i < s.transitionEnd; ++i) {
        const AnimTransition& t = layer.transitions[i];
        uint64_t triggers = 0, mask = 0, want = 0;
        if (!conditionBits(c, t, triggers, mask, want)) direct = false;
        if (triggers != 0) {
            step.wake |= triggers;
            continue;
        }
        // A second one, or one without an exit time (bools only), is left to advanceLayer.
        if (found || t.exitTime < 0) direct = false;
        found = true;
        step.exitTime = t.exitTime;
        step.perCycle = s.loop && t.exitTime < 1;
        step.duration = t.duration;
        step.to = t.to;
        step.boolMask = mask;
        step.boolWant = want;
    }
    if (!direct) {
        step.wake = 0;
        step.calm = 1;
    }
    return step;
}

}  // namespace

void flattenSteps(AnimatorController& c) {
    const AnimLayer& layer = c.layers[0];
    bool anyNeedTriggers = true;
    uint64_t anyTriggers = 0;
    for (int i = 0; i < layer.anyEnd; ++i) {
        uint64_t triggers = 0, mask = 0, want = 0;
        conditionBits(c, layer.transitions[i], triggers, mask, want);
        anyNeedTriggers = anyNeedTriggers && triggers != 0;
        anyTriggers |= triggers;
    }
    bool alone = c.layers.size() == 1;
    c.steps.clear();
    for (const AnimState& s : layer.states)
        c.steps.push_back(flattenState(c, layer, s, alone && anyNeedTriggers, anyTriggers));
}

void advanceLayer(const AnimatorController& c, const AnimLayer& layer, AnimatorLayerRun& run,
                  uint64_t& params, const float* floats, float seconds,
                  std::vector<const std::string*>& events) {
    if (run.pendingPlay >= 0) {
        run.next = -1;
        if (run.pendingPlay != run.current) {
            run.current = run.pendingPlay;
            run.time = 0;
            run.fresh = true;
        }
        run.pendingPlay = -1;
    }
    // Frozen: a requested state is entered, but nothing plays and nothing moves on.
    if (seconds <= 0) return;

    const AnimState& s = layer.states[run.current];
    AnimSpan span = advance(s, floats, run.time, run.fresh, seconds, run.next >= 0);
    if (s.eventBegin != s.eventEnd) collectEvents(layer, s, span, events);
    if (run.next >= 0) {
        const AnimState& target = layer.states[run.next];
        AnimSpan nextSpan = advance(target, floats, run.nextTime, run.nextFresh, seconds, false);
        if (target.eventBegin != target.eventEnd) collectEvents(layer, target, nextSpan, events);
        run.elapsed += seconds;
        if (run.elapsed + 1e-6f < run.duration) return;
        run.current = run.next;
        run.time = run.nextTime;
        run.fresh = false;
        run.next = -1;
        span = nextSpan;
    }
    evaluateTransitions(c, layer, run, span, params);
}

}  // namespace rs::engine
