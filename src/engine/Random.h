#pragma once
// The one random generator of the game. Our own ranges instead of the standard library's
// distributions, whose sequences are not fixed across library versions: a seed must replay.
#include <cstdint>

namespace rs::engine {

class Random {
public:
    explicit Random(uint64_t seed) { reseed(seed); }
    void reseed(uint64_t seed);
    uint32_t next();
    int range(int min, int maxExclusive);
    float range(float min, float maxInclusive);

private:
    uint64_t state_[4];
};

}  // namespace rs::engine
