#pragma once
// The run's player: carried from one play position to the next by a tween, the entry point of
// enemy strikes, and the short view shake of every shot, during which touch looking is off.
#include <functional>

#include "core/fields.h"
#include "core/object.h"

namespace rs {

class TouchLookDrag;
class TouchLookTurn;

class PlayerController : public Component {
public:
    static Ref<PlayerController> instance;

    Ref<TouchLookDrag> lookUpdate;    // found on the own object at start
    Ref<TouchLookTurn> lookPitchYaw;  // found on the own object at start

    void onCreated() override;
    void onStarted() override;

    // Moves the object to target in one second of scaled time, then calls done once.
    void Move(Vec3 target, std::function<void()> done);
    void Hit(float health);
    void ShakeCamera();
    void resetLook();
};

}  // namespace rs
