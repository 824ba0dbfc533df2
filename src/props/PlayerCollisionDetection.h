#pragma once
// When its object runs into a building block, every rigid body within one unit of it gets a
// small lifting blast, once per body however many of its colliders are in reach.
#include "core/object.h"

namespace rs {

class PlayerCollisionDetection : public Component {
public:
    static constexpr float kCollectRadius = 1.0f;
    static constexpr float kStrength = 0.1f;
    static constexpr float kBlastRadius = 2.5f;
    static constexpr float kUpwardLift = 1.0f;

    void onCollisionEntered(const Collision& collision) override;
};

}  // namespace rs
