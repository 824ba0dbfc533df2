#pragma once
// The view angles both autopilots steer by: yaw around up (positive turns right) and pitch
// (positive looks down), in degrees, and the signed difference of two yaws.
#include <cmath>

#include "core/math.h"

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

}  // namespace rs
