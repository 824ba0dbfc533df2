#pragma once
// The half of the touch look controller that turns its object to the accumulated yaw and
// pitch of the drag half on the same object. Switched off, it leaves the view alone, so a
// tween may turn the object meanwhile.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class TouchLookTurn : public Component {
public:
    void lateFrameTick() override;
};

}  // namespace rs
