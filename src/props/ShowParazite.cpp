/*
 * Lifts the model while show is set, reading EndPosition afresh each tick, so moving it moves the
 * stop.
 */
#include "props/ShowParazite.h"

#include "core/time.h"

namespace rs {

void ShowParazite::physicsTick() {
    if (!show || !objParazite || !EndPosition) return;
    Vec3 p = objParazite->position();
    if (p.y >= EndPosition->position().y) return;
    p.y += stepY * physicsStep();
    objParazite->setPosition(p);
}

}  // namespace rs
