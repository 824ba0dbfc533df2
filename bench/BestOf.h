#pragma once
// The timing rule the side-by-side benchmarks share: the best of several rounds, so that a
// busy moment of a shared machine does not count against either side.
#include <algorithm>
#include <chrono>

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

}  // namespace bench
