#pragma once
// Random numbers, all from one generator seeded by the command line (--seed), so that runs
// repeat. The integer range excludes its upper bound; the float range includes both.

namespace rs {

int randomInt(int min, int maxExclusive);          // min when the range is empty
float randomFloat(float min, float maxInclusive);  // both bounds possible

}  // namespace rs
