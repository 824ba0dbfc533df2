/*
 * Slides the leaf each frame towards its open or closed place and keeps the gate in step.
 */
#include "props/DoorLeaf.h"

#include "core/time.h"

namespace rs {

void DoorLeaf::onStarted() {
    closed_ = object().localPosition();
}

bool DoorLeaf::isOpen() const {
    return animDoor && animDoor->currentState().is(openState);
}

void DoorLeaf::frameTick() {
    Object& o = object();
    Vec3 target = isOpen() ? closed_ + openOffset : closed_;
    Vec3 to = target - o.localPosition();
    float left = to.length(), move = speed * frameDelta();
    // The last step lands exactly on the target, so the gate's equality test below can succeed.
    o.setLocalPosition(left <= move ? target : o.localPosition() + to * (move / left));
    if (navGate) navGate->closed = !isOpen() || o.localPosition() != closed_ + openOffset;
}

}  // namespace rs
