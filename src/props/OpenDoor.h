#pragma once
// A door that opens while the player stands in its trigger and closes when they leave. The
// open or closed state lives in the door's animator; other colliders are ignored. The player
// may have more than one collider in the trigger, and swaps one for another when crouching or
// standing up: the old one leaves at once, the new one is reported in by the next physics step.
// So the door counts the player's colliders inside and closes only when none has come back by
// then; a door already open is not told to open again.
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
    void physicsTick() override;
    // Switched off, the door hears no exits: it counts afresh when switched on again.
    void onDisabled() override;

private:
    void pull(const char* trigger);

    int playerColliders = 0;  // the player's colliders in the trigger
    int ticksToClose = 0;     // physics ticks until an emptied trigger closes the door; 0: none
};

}  // namespace rs
