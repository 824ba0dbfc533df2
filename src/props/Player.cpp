/*
 * Moves first and turns second, so a frame's step follows the heading the frame began with; both
 * work in the parent's space.
 */
#include "props/Player.h"

#include "core/input.h"
#include "core/time.h"

namespace rs {

void Player::frameTick() {
    float dt = frameDelta();
    Object& o = object();
    o.setLocalPosition(o.localPosition() + o.localRotation() * Vec3::forward() *
                                               (moveSpeed * input::axis("Vertical") * dt));
    o.setLocalRotation(o.localRotation() *
                       Quat::axisAngle(Vec3::up(), rotationSpeed * input::axis("Horizontal") * dt));
}

}  // namespace rs
