#pragma once
// Random numbers, all from one generator seeded by the command line (--seed), so that runs
// repeat. The integer range excludes its upper bound; the float range includes both.

#include <cstdint>

namespace rs {

// One step of splitmix64 on `state`: a fixed sequence for a seed on every standard library,
// for a generator of its own (seeding the game's, or one apart from it that a replay needs).
inline std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int randomInt(int min, int maxExclusive);          // min when the range is empty
float randomFloat(float min, float maxInclusive);  // both bounds possible

}  // namespace rs
