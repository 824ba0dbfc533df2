#pragma once
// What the ground of a collider is made of, for the footsteps of whoever walks on it
// (PlayerWalk). It names a kind ("Sand", "Concrete"); the walker's own table says how each kind
// sounds, and ground without a surface, or of a kind it has no sounds for, sounds as its default.
#include <string>

#include "core/fields.h"
#include "core/object.h"

namespace rs {

class StepSurface : public Component {
public:
    std::string ground;  // the kind, matched exactly against the walker's table

    static void fields(FieldList<StepSurface>& f) { RS_FIELD(f, ground); }
};

}  // namespace rs
