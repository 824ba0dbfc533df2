#pragma once
// The moving part of a door. The door's animator only knows whether it stands open (its
// "Open" and "Close" triggers, set by OpenDoor); the leaf slides towards its open place while
// that animator is in `openState` and back to where it started otherwise, at `speed`. Its
// collider follows it, so a closed door stops the player; its gate on the navigation mesh
// stops the enemies, and lets them through only while the leaf stands all the way open, so
// that none walks through a leaf on its way.
#include <string>

#include "core/animator.h"
#include "core/fields.h"
#include "core/navigation.h"
#include "core/object.h"

namespace rs {

class DoorLeaf : public Component {
public:
    Ref<Animator> animDoor;          // the door's animator
    std::string openState = "Open";  // the animator state in which the door stands open
    Vec3 openOffset{2, 0, 0};        // local offset from the closed place to the open one
    float speed = 3;                 // world units per second
    Ref<NavGate> navGate;            // the doorway's gate; none: agents walk through the door

    static void fields(FieldList<DoorLeaf>& f) {
        RS_FIELD(f, animDoor, Need::Required);
        RS_FIELD(f, openState);
        RS_FIELD(f, openOffset);
        RS_FIELD(f, speed);
        RS_FIELD(f, navGate);
    }

    void onStarted() override;
    void frameTick() override;

    bool isOpen() const;  // the animator stands in openState

private:
    Vec3 closed_;  // local position at start
};

}  // namespace rs
