#pragma once
// Sampling the clips of animator states: the local pose of each model part a layer moves, as
// an offset from the part's rest pose (its placement when the animator first posed it).
#include <vector>

#include "core/math.h"
#include "engine/animation/AnimatorController.h"

namespace rs::engine {

// An offset from the rest pose: added position, rotation applied after the rest rotation,
// scale factors.
struct PartPose {
    Vec3 position = Vec3::zero();
    Quat rotation = Quat::identity();
    Vec3 scale = Vec3::one();
};

// Where a clip's time stands for a normalised time: the fraction of the cycle in a looping
// state (1.25 samples as 0.25); a state that plays once holds its end from 1 on.
inline float clipPhase(bool loop, float normalizedTime) {
    if (!loop) return std::min(normalizedTime, 1.0f);
    return normalizedTime - wholeCycles(normalizedTime);
}

// Overwrites the poses of the parts the state's clip names; parts it does not name keep what
// `poses` holds (indexed by controller part).
void sampleClip(const AnimLayer& layer, const AnimState& state, float normalizedTime,
                PartPose* poses);

// `a` moved towards `b` by `weight` (0 to 1): positions and scales linearly, rotations along
// the shorter way.
PartPose blendPose(const PartPose& a, const PartPose& b, float weight);

// The pose of every part of one layer during one update: the current state's clip, cross-faded
// into the next state's over the transition's duration. `scratch` is resized as needed.
void poseLayer(const AnimLayer& layer, const AnimatorLayerRun& run, std::size_t partCount,
               std::vector<PartPose>& out, std::vector<PartPose>& scratch);

}  // namespace rs::engine
