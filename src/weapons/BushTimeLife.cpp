/*
 * Starts from zero whatever timer the scene data holds, then destroys the object on the first
 * frame that reaches timeLife.
 */
#include "weapons/BushTimeLife.h"

#include "core/scene.h"
#include "core/time.h"

namespace rs {

void BushTimeLife::onStarted() {
    timer = 0;
}

void BushTimeLife::frameTick() {
    timer += frameDelta();
    if (timer >= timeLife) destroy(object());
}

}  // namespace rs
