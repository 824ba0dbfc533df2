#pragma once
// Runs the tweens of core/tween.h from the frame's step, in scaled time.
#include <memory>
#include <vector>

#include "core/tween.h"

namespace rs::engine {

class Tweens {
public:
    Tween& add(std::unique_ptr<Tween> tween);
    void step(float scaledDelta);
    std::size_t count() const { return tweens_.size(); }

private:
    std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace rs::engine
