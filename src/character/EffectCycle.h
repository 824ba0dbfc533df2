#pragma once
// The cycle in which the weapon effects read an animator state. A state that loops counts its
// cycles by the truncated normalised time; a state that plays once has a single cycle, and its
// time from 1 on closes that cycle rather than opening a second one (so a draw sound is not
// heard again, nor a knife live again, while the finished state waits to be left).
#include "core/animator.h"

namespace rs {

inline int effectCycle(const StateReading& s) {
    return s.loop ? cycleIndex(s.normalizedTime) : 0;
}

}  // namespace rs
