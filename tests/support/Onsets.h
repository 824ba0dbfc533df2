#pragma once
// Where sounds begin in a rendered stereo mix, for the tests that listen to a headless run.
#include <vector>

namespace rs::test {

// Seconds at which the mix rises above `threshold` after at least 0.1 s below it (or at the
// very start), from the loudest sample of each 5 ms block of interleaved stereo at `rate`.
std::vector<double> onsets(const std::vector<float>& stereo, int rate, float threshold);

}  // namespace rs::test
