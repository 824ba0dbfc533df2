#pragma once
// The vocabulary in which game code reads an animator's state: the state-name test, the
// normalised time and its cycle index and fraction.
#include <cmath>
#include <string_view>

namespace rs {

// True for the state's own name or its layer-qualified path ("BaseLayer.Hide").
inline bool stateNameMatches(std::string_view layerName, std::string_view stateName,
                             std::string_view asked) {
    if (asked == stateName) return true;
    return asked.size() == layerName.size() + 1 + stateName.size() &&
           asked.substr(0, layerName.size()) == layerName && asked[layerName.size()] == '.' &&
           asked.substr(layerName.size() + 1) == stateName;
}

// The normalised time truncated toward zero: how many whole cycles have passed.
inline int cycleIndex(float normalizedTime) {
    return static_cast<int>(std::trunc(normalizedTime));
}

// The part of the current cycle that has passed, t - c.
inline float cycleFraction(float normalizedTime) {
    return normalizedTime - std::trunc(normalizedTime);
}

}  // namespace rs
