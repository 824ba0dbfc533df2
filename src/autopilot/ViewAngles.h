#pragma once
// The view angles both autopilots steer by: yaw around up (positive turns right) and pitch
// (positive looks down), in degrees, the signed difference of two yaws, and the seeded miss
// of a person's flick.
#include <cmath>
#include <cstdint>

#include "core/math.h"
#include "core/random.h"

namespace rs {

// `d` degrees brought into [-180, 180], so a turn takes the short way round.
inline float wrapDegrees(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

// Yaw and pitch of a direction.
inline Vec2 anglesOf(Vec3 d) {
    float flat = std::hypot(d.x, d.z);
    return {std::atan2(d.x, d.z) * kRadToDeg, -std::atan2(d.y, flat) * kRadToDeg};
}

// A value from -bound to bound drawn from an autopilot's own generator, never the game's, so
// that how a person misses leaves the game's draws as they were.
inline float seededError(std::uint64_t& state, float bound) {
    std::uint64_t z = splitmix64(state);
    float unit = static_cast<float>(z >> 40) / static_cast<float>(1u << 24);  // 0 to 1
    return -bound + 2 * bound * unit;
}

}  // namespace rs
