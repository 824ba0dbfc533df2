/*
 * Spins and bobs one pickup for one tick; the caller keeps up and down between ticks, and the pair
 * is swapped at each end.
 */
#include "props/PickupMotion.h"

namespace rs {

void PickupMotion::step(Object& object, float posY, float startY, bool& up, bool& down, float dt) {
    object.setLocalRotation(object.localRotation() *
                            Quat::axisAngle(Vec3::up(), kSpinDegreesPerSecond * dt));
    Vec3 p = object.position();
    if (up) {
        p.y += posY * dt;
        if (p.y >= startY + posY) {
            up = false;
            down = true;
        }
    }
    if (down) {
        p.y -= posY * dt;
        // The height is not clamped, so a fall may end slightly below startY.
        if (p.y <= startY) {
            up = true;
            down = false;
        }
    }
    object.setPosition(p);
}

}  // namespace rs
