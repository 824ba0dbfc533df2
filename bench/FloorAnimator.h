#pragma once
// The floors' animator: one controller layer advanced and posed as the engine's animation layer
// does it, with the engine's own state-machine steps, for the wave and the enemy benchmarks.
// Both keep their parts' local transforms in one array of poses; an animator writes its parts
// only when the layer stands somewhere new, as the engine skips a pose that would not change.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimatorController.h"

namespace benchfloor {

struct FloorAnimator {
    rs::AnimatorLayerRun run;
    std::uint64_t parameters = 0;
    std::array<float, 6> shownKey{};  // what the parts were last posed for
    bool posed = false;
    std::size_t poseAt = 0;  // the first part's place in the poses
};

// The working poses one frame's posing needs, shared by every animator of a floor.
struct PoseScratch {
    std::vector<rs::engine::PartPose> posing, fading;
};

inline void animate(FloorAnimator& a, const rs::engine::AnimatorController& controller,
                    const rs::engine::AnimLayer& layer,
                    const std::vector<rs::engine::PartPose>& rest, float dt,
                    std::vector<rs::engine::PartPose>& poses, PoseScratch& scratch) {
    if (!rs::engine::stepDirect(controller.steps.data(), a.run, a.parameters, dt)) {
        std::vector<const std::string*> events;
        rs::engine::advanceLayer(controller, layer, a.run, a.parameters, nullptr, dt, events);
    }
    // The parts keep their pose while the layer stands where it stood.
    const rs::AnimatorLayerRun& r = a.run;
    std::array<float, 6> key{
        static_cast<float>(r.current), static_cast<float>(r.next),  r.time,
        r.next >= 0 ? r.nextTime : 0,  r.next >= 0 ? r.elapsed : 0, r.next >= 0 ? r.duration : 0};
    if (a.posed && key == a.shownKey) return;
    a.posed = true;
    a.shownKey = key;
    rs::engine::poseLayer(layer, r, controller.parts.size(), scratch.posing, scratch.fading);
    for (int p : layer.parts) {
        const rs::engine::PartPose& off = scratch.posing[p];
        const rs::engine::PartPose& base = rest[p];
        rs::engine::PartPose& out = poses[a.poseAt + p];
        out.position = base.position + off.position;
        out.rotation = base.rotation * off.rotation;
        out.scale = rs::scale(base.scale, off.scale);
    }
}

}  // namespace benchfloor
