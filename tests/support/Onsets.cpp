/*
 * Walks the mix as a two-state machine, loud or quiet, and records a change to loud only after
 * enough quiet.
 */
#include "support/Onsets.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace rs::test {

std::vector<double> onsets(const std::vector<float>& stereo, int rate, float threshold) {
    // At 48000 Hz this is 240 frames, or 480 floats.
    const auto block = static_cast<std::size_t>(rate / 200);
    std::vector<double> at;
    // Lets a sound in the first block count: 0 - (-1) is over 0.1.
    double quietFrom = -1;
    bool loud = false;
    for (std::size_t b = 0; (b + 1) * block * 2 <= stereo.size(); ++b) {
        float peak = 0;
        for (std::size_t i = b * block * 2; i < (b + 1) * block * 2; ++i)
            peak = std::max(peak, std::abs(stereo[i]));
        double t = static_cast<double>(b * block) / rate;
        if (peak >= threshold) {
            if (!loud && t - quietFrom >= 0.1) at.push_back(t);
            loud = true;
        } else {
            if (loud) quietFrom = t;
            loud = false;
        }
    }
    return at;
}

}  // namespace rs::test
