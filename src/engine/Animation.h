#pragma once
// The animation layer: controller files read once and shared, and the list of live animators
// that it advances once per frame after the frame ticks.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/animator.h"
#include "engine/AnimatorController.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace rs::engine {

class AnimationModule : public EngineModule {
public:
    explicit AnimationModule(Engine& engine);

    // The controller at a path under assets/animators, or null and the reason.
    const AnimatorController* controller(std::string_view path, std::string& error);

    void add(Animator& animator);
    void remove(Animator& animator);
    std::size_t liveCount() const { return live_.size() - holes_; }

    void afterFrameTicks(float scaledDelta) override;

private:
    void compact();

    Engine& engine_;
    Resources files_;  // only for its path rules, rooted at assets/animators
    struct Cached {
        std::unique_ptr<AnimatorController> data;
        std::string error;
    };
    std::map<std::string, Cached, std::less<>> cache_;
    std::vector<Animator*> live_;
    std::size_t holes_ = 0;
    std::vector<const std::string*> events_;
};

void installAnimation(Engine& engine);

}  // namespace rs::engine
