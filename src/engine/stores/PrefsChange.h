#pragma once
// One change the preference store makes to a stored integer: a set, or an addition kept within
// bounds. Held-back changes are kept as these, in the order they were made, so that reads, the
// journal and the final commit all apply the same thing; an addition stays an addition until
// it reaches the file, so it never overwrites what another game wrote meanwhile.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace rs::engine {

struct PrefsChange {
    enum class Kind { Set, Add };
    Kind kind = Kind::Set;
    std::string key;
    int amount = 0;     // Set: the new value; Add: what is added
    int min = INT_MIN;  // Add: a stored value outside min..max counts as the nearer bound,
    int max = INT_MAX;  // and the result is kept within them

    static PrefsChange set(std::string key, int value) {
        return {Kind::Set, std::move(key), value, INT_MIN, INT_MAX};
    }
    static PrefsChange add(std::string key, int amount, int min, int max) {
        return {Kind::Add, std::move(key), amount, min, max};
    }

    // The change as clamp(x + delta, low, high) of the stored value x (0 when missing): the one
    // form the store's SQL statement takes for a set and an addition alike.
    struct Step {
        int64_t delta;
        int64_t low;
        int64_t high;
    };
    Step step() const {
        if (kind == Kind::Set) return {0, amount, amount};
        // clamp(clamp(x, min, max) + amount, min, max) folded into one clamp of x + amount.
        const int64_t d = amount;
        return {d, std::clamp<int64_t>(min + d, min, max), std::clamp<int64_t>(max + d, min, max)};
    }
    int applyTo(int stored) const {
        const Step s = step();
        return static_cast<int>(std::clamp<int64_t>(stored + s.delta, s.low, s.high));
    }
};

}  // namespace rs::engine
