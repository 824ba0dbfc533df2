#include "engine/input/DeviceTurn.h"

#include <cmath>

namespace rs::engine {

namespace {

// The shorter way between two headings.
float wrapped(float degrees) {
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

// A reading farther than this from the last is a wrap of the tilts, not a turn a hand makes
// between two readings, which come many times a second.
constexpr float kLargestStepDegrees = 60;

}  // namespace

void DeviceTurn::reading(float alpha, float beta, float gamma, int screenAngle) {
    if (!std::isfinite(alpha) || !std::isfinite(beta) || !std::isfinite(gamma)) return;
    float yaw = wrapped(alpha - alpha_), dBeta = wrapped(beta - beta_),
          dGamma = wrapped(gamma - gamma_);
    bool jump = std::fabs(yaw) > kLargestStepDegrees || std::fabs(dBeta) > kLargestStepDegrees ||
                std::fabs(dGamma) > kLargestStepDegrees;
    if (seated_ && !jump) {
        int quarter = ((screenAngle % 360 + 360) % 360 + 45) / 90 % 4;
        float pitch = quarter == 0   ? dBeta
                      : quarter == 1 ? -dGamma
                      : quarter == 2 ? -dBeta
                                     : dGamma;
        // Alpha grows as the device turns to the left, seen from above.
        turn_ = turn_ + Vec2{-yaw, pitch};
    }
    seated_ = true;
    alpha_ = alpha;
    beta_ = beta;
    gamma_ = gamma;
}

Vec2 DeviceTurn::take() {
    Vec2 t = turn_;
    turn_ = {};
    return t;
}

}  // namespace rs::engine
