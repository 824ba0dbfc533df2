/*
 * Asks for removal from the physics tick, so the countdown begins with the first such tick.
 */
#include "gunplay/BulletScript.h"

#include "core/scene.h"

namespace rs {

void BulletScript::physicsTick() {
    destroyAfter(object(), 0.1f);
}

}  // namespace rs
