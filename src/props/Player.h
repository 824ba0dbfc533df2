#pragma once
// A plain mover: forward along its own axis on "Vertical", turning about its own vertical
// axis on "Horizontal", both scaled by the frame time.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class Player : public Component {
public:
    float moveSpeed = 20.0f;      // units per second at full axis
    float rotationSpeed = 30.0f;  // degrees per second at full axis

    static void fields(FieldList<Player>& f) {
        RS_FIELD(f, moveSpeed);
        RS_FIELD(f, rotationSpeed);
    }

    void frameTick() override;
};

}  // namespace rs
