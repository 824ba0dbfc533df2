#pragma once
// How far the device turned between frames, from the orientation readings a phone's browser
// reports (degrees: alpha about the axis out of the screen, beta about its short edge, gamma
// about its long edge, as held upright). Only changes matter, so the first reading and the first
// after a jump (a reading that wraps through the poles of gamma) only set where it stands. The
// screen's rotation picks which tilt is the view's pitch: held in landscape, tipping the phone's
// top edge away is gamma, upright it is beta.
#include "core/math.h"

namespace rs::engine {

class DeviceTurn {
public:
    // screenAngle: the screen's rotation in degrees, 0, 90, 180 or 270 (others read as the
    // nearest); a reading with a value that is not a number is ignored.
    void reading(float alpha, float beta, float gamma, int screenAngle);
    // The turn since the last call: x to the right, y upwards, in degrees.
    Vec2 take();

private:
    bool seated_ = false;
    float alpha_ = 0, beta_ = 0, gamma_ = 0;
    Vec2 turn_;
};

}  // namespace rs::engine
