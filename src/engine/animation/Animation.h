#pragma once
// The animation layer: controller files read once and shared, and the state of every animator
// in one dense array that the per-frame update walks in order. An animator keeps its slot
// from its creation hook to its destroy hook; disabled ones are skipped, not moved.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/animator.h"
#include "core/ref.h"
#include "engine/Engine.h"
#include "engine/animation/AnimClips.h"
#include "engine/animation/AnimatorController.h"
#include "engine/world/Resources.h"

namespace rs::engine {

// What the update touches, kept small and together: 48 bytes, so that the walk over every
// animator reads three quarters of a cache line per animator instead of a whole one.
struct AnimatorRun {
    // Layer 0's steps, so the common update skips the controller; null while the animator is
    // not live (disabled or inactive), which is the one test the walk makes for it.
    const AnimStep* steps = nullptr;
    uint64_t parameters = 0;
    AnimatorLayerRun base;  // layer 0
};

class AnimationModule : public EngineModule {
public:
    explicit AnimationModule(Engine& engine);

    // The controller at a path under assets/animators, or null and the reason.
    const AnimatorController* controller(std::string_view path, std::string& error);

    void bind(Animator& animator, const AnimatorController& controller);
    void release(Animator& animator);
    void setLive(Animator& animator, bool live);
    AnimatorRun& run(const Animator& animator) { return runs_[animator.runSlot]; }
    AnimatorLayerRun& layer(const Animator& animator, int layer);
    // One value per parameter of the controller; only the float ones are read.
    std::vector<float>& floats(const Animator& animator) {
        return owners_[animator.runSlot].floats;
    }
    std::size_t liveCount() const;

    void afterFrameTicks(float scaledDelta) override;

private:
    void compact();
    void advanceAll(std::size_t slot, float scaledDelta);
    void fireEvents(std::size_t slot);
    void bindParts(std::size_t slot);
    void pose(std::size_t slot);
    std::size_t nextPosed(std::size_t from) const;

    Engine& engine_;
    Resources files_;  // only for its path rules, rooted at assets/animators
    struct Cached {
        std::unique_ptr<AnimatorController> data;
        std::string error;
    };
    std::map<std::string, Cached, std::less<>> cache_;
    std::vector<AnimatorRun> runs_;
    // A model part a clip moves, found on the animator's first pose, as its index in the
    // world's transform store: the pose pass writes the store without visiting the object. A
    // part not found (a path that names no child), or destroyed since, is left alone. Its rest
    // pose (its placement then) is kept once in `rests_` for all the parts that share it, as
    // every copy of one model does.
    struct Part {
        std::uint32_t transform = TransformStore::kNone;
        std::uint32_t generation = 0;
        std::uint32_t rest = kNoRest;
    };
    static constexpr std::uint32_t kNoRest = ~std::uint32_t{0};
    // Rest poses by value, bit for bit, with the number of parts using each; an unused entry
    // is reused for the next new one.
    std::vector<PartPose> rests_;
    std::vector<std::uint32_t> restUses_, freeRests_;
    std::map<std::array<std::uint32_t, 10>, std::uint32_t> restIndex_;
    std::uint32_t useRest(const PartPose& pose);
    void dropRests(std::vector<Part>& parts);
    // What a layer's pose is made from. The same key again gives the same pose, so an
    // animator held in one pose (a figure lying dead, time frozen) is not sampled again.
    struct PoseKey {
        int current = -1, next = -1;
        float time = 0, nextTime = 0, elapsed = 0, duration = 0;
    };
    struct Owner {
        const AnimatorController* controller = nullptr;
        std::vector<Part> parts;  // per controller part, bound at the first pose
        // The transform store's clock when the last pose was written (0 before the first):
        // a part stamped later has been moved by something else since. One value for all the
        // parts, so that the pose writes nothing per part but the part.
        std::uint64_t posedAt = 0;
        PoseKey shownKey;
        std::vector<PoseKey> moreShownKeys;    // of the layers after the first
        Animator* animator = nullptr;          // null once released
        std::vector<AnimatorLayerRun> layers;  // layers after the first
        std::vector<float> floats;             // empty when the controller has no float
    };
    std::vector<Owner> owners_;  // parallel to runs_
    PoseKey poseKey(std::size_t slot, std::size_t layer) const;
    bool poseUnchanged(std::size_t slot);
    // Parallel to runs_ as well: the controller has clips. The pose pass tests it for every
    // animator, and a byte apiece keeps that test off the owners' records.
    std::vector<std::uint8_t> posed_;
    std::size_t released_ = 0;
    std::size_t posedCount_ = 0;  // bound animators whose controllers have clips
    std::vector<PartPose> pose_, poseScratch_;
    bool updating_ = false;
    std::vector<const std::string*> events_;
};

void installAnimation(Engine& engine);

}  // namespace rs::engine
