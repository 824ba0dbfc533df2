// Feeds arbitrary bytes to the animator-controller reader. It must accept or refuse with one
// short line, never crash, hang or leak; the clips of a controller it accepts are sampled.
//   ./build/fuzz/fuzz/fuzz_animator_controller -dict=fuzz/animator_controller.dict
//   -max_len=1048576 build/fuzz/corpus/animator_controller fuzz/corpus/animator_controller
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzChecks.h"
#include "engine/animation/AnimClips.h"
#include "engine/animation/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    rs::engine::AnimatorController controller;
    std::string error;
    if (!rs::engine::parseAnimatorController(text, "fuzz.json", controller, error)) {
        fuzz::checkLine(error);
        return 0;
    }
    std::vector<rs::engine::PartPose> poses(controller.parts.size());
    for (const auto& layer : controller.layers)
        for (const auto& state : layer.states)
            for (float time : {0.0f, 0.37f, 1.0f, 2.5f})
                rs::engine::sampleClip(layer, state, time, poses.data());
    return 0;
}
