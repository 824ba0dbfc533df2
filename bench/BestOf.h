#pragma once
// The timing rule the side-by-side benchmarks share: the best of several rounds, so that a
// busy moment of a shared machine does not count against either side.
#include <algorithm>
#include <chrono>
#include <utility>

namespace bench {

// Nanoseconds per item and frame: `frames` calls of frame(), over `items` items each.
template <class F>
double bestNsPerItem(F frame, int frames, int items, int rounds = 9) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) frame();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best,
                        std::chrono::duration<double, std::nano>(t1 - t0).count() / frames / items);
    }
    return best;
}

// Both sides of a comparison, their rounds taken in turn, so that a busy spell of the machine
// falls on both alike instead of on whichever side was timed during it.
template <class A, class B>
std::pair<double, double> bestNsPerItemInTurn(A a, B b, int frames, int items, int rounds = 9) {
    std::pair<double, double> best{1e30, 1e30};
    for (int round = 0; round < rounds; ++round) {
        best.first = std::min(best.first, bestNsPerItem(a, frames, items, 1));
        best.second = std::min(best.second, bestNsPerItem(b, frames, items, 1));
    }
    return best;
}

}  // namespace bench
