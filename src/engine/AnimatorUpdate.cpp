// The per-frame step of one animator: time, animation events, transitions.
#include <cmath>

#include "engine/AnimatorController.h"

namespace rs::engine {

namespace {

// The span of normalised time one state covered in this update. A state entered since the
// last update includes its start point, so an event or exit time at 0 is not skipped.
struct Span {
    float from = 0, to = 0;
    bool closed = false;  // `from` itself counts as passed
};

Span advance(const AnimState& s, float& time, bool& fresh, float seconds) {
    Span span{time, time + seconds * s.rate, fresh};
    if (!s.loop && span.to > 1) span.to = 1;
    time = span.to;
    fresh = false;
    return span;
}

bool passes(const Span& span, float point) {
    return point <= span.to && (span.from < point || (span.closed && span.from == point));
}

void collectEvents(const AnimLayer& layer, const AnimState& s, const Span& span,
                   std::vector<const std::string*>& out) {
    if (span.to == span.from && !span.closed) return;
    // Each cycle the span touches, then each event of that cycle in time order: one call per
    // pass, so a frame that spans two passes calls twice.
    int first = static_cast<int>(std::floor(span.from));
    int last = s.loop ? static_cast<int>(std::floor(span.to)) : 0;
    for (int cycle = s.loop ? first : 0; cycle <= last; ++cycle)
        for (int e = s.eventBegin; e < s.eventEnd; ++e)
            if (passes(span, static_cast<float>(cycle) + layer.events[e].time))
                out.push_back(&layer.events[e].operation);
}

// A looping state offers an exit time below 1 once per cycle, in the update that passes it;
// otherwise the exit time holds from the moment it is reached.
bool exitReached(const AnimState& s, const AnimTransition& t, const Span& span) {
    if (t.exitTime < 0) return true;
    if (!s.loop || t.exitTime >= 1) return span.to >= t.exitTime;
    if (span.to - span.from >= 1) return true;  // a whole cycle passed
    // A span shorter than a cycle meets at most this cycle's point and the next one's.
    float point = std::floor(span.from) + t.exitTime;
    return passes(span, point) || passes(span, point + 1);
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
    if (t.duration > 0) {
        run.next = t.to;
        run.nextTime = 0;
        run.nextFresh = true;
        run.elapsed = 0;
        run.duration = t.duration;
    } else {
        run.current = t.to;
        run.time = 0;
        run.fresh = true;
    }
}

void evaluateTransitions(const AnimatorController& c, const AnimLayer& layer, AnimatorLayerRun& run,
                         const Span& span, uint64_t& params) {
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

}  // namespace

void advanceLayer(const AnimatorController& c, const AnimLayer& layer, AnimatorLayerRun& run,
                  uint64_t& params, float seconds, std::vector<const std::string*>& events) {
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
    Span span = advance(s, run.time, run.fresh, seconds);
    if (s.eventBegin != s.eventEnd) collectEvents(layer, s, span, events);
    if (run.next >= 0) {
        const AnimState& target = layer.states[run.next];
        Span nextSpan = advance(target, run.nextTime, run.nextFresh, seconds);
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
