#pragma once
// Rigid bodies, colliders, queries and physics events. Provided by the physics issue; the
// hooks in object.h already name the event types.
#include "core/object.h"

namespace rs {

class Collider;
struct Collision;

}  // namespace rs
