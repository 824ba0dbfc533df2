#pragma once
// A door that opens while the player stands in its trigger and closes when they leave. The
// open or closed state lives in the door's animator; other colliders are ignored.
#include "core/animator.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class Collider;

class OpenDoor : public Component {
public:
    Ref<Animator> animDoor;  // with triggers "Open" and "Close"

    static void fields(FieldList<OpenDoor>& f) { RS_FIELD(f, animDoor, Need::Required); }

    void onTriggerEntered(Collider& other) override;
    void onTriggerExited(Collider& other) override;
};

}  // namespace rs
