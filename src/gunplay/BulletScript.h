#pragma once
// The short-lived bullet object of a shot: it asks for its own destruction 0.1 seconds later
// at every physics tick, so it lives about a tenth of a second and does nothing else.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class BulletScript : public Component {
public:
    void physicsTick() override;
};

}  // namespace rs
