/*
 * Turns a seed into a repeatable stream of 32-bit draws that both ranges consume, so the number
 * and order of calls decide what later calls return.
 */
#include "engine/Random.h"

#include "core/random.h"

namespace rs::engine {

namespace {
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(uint64_t seed) {
    for (auto& s : state_) s = splitmix64(seed);
}

// xoshiro256**
uint32_t Random::next() {
    uint64_t result = rotl(state_[1] * 5, 7) * 9;
    uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return static_cast<uint32_t>(result >> 32);
}

int Random::range(int min, int maxExclusive) {
    // An empty or reversed range gives min and uses up no draw.
    if (maxExclusive <= min) return min;
    // Widened first, as the difference can overflow an int. For a span of 10 the limit is
    // 4294967290, so the top six draws are redone.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do r = next();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::range(float min, float maxInclusive) {
    float t = static_cast<float>(next() / 4294967295.0);
    return min + (maxInclusive - min) * t;
}

}  // namespace rs::engine
