/*
 * Applies the drag half's angles with zero roll; without a drag half the rotation stays unchanged.
 */
#include "run/TouchLookTurn.h"

#include "run/TouchLookDrag.h"

namespace rs {

void TouchLookTurn::lateFrameTick() {
    if (TouchLookDrag* drag = component<TouchLookDrag>())
        object().setLocalRotation(Quat::euler(drag->pitch, drag->yaw, 0));
}

}  // namespace rs
