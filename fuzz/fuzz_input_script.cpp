// Feeds arbitrary bytes to the input-script reader, then plays what it accepts. The reader
// must accept or refuse with one short line, as must the lines naming unknown names; playing
// must never crash.
//   ./build/fuzz/fuzz/fuzz_input_script -dict=fuzz/input_script.dict -max_len=1048576
//   build/fuzz/corpus/input_script fuzz/corpus/input_script
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzChecks.h"
#include "engine/input/InputScript.h"
#include "engine/input/VirtualInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = rs::engine::InputScript::parse(text, "fuzz.json", error);
    if (!script) {
        fuzz::checkLine(error);
        return 0;
    }
    script->setLog([](std::string_view line) { fuzz::checkLine(line); });
    // Names it does not know are told as lines too; here every other name is unknown.
    auto odd = [](std::string_view name) { return name.size() % 2 == 1; };
    for (const std::string& line : script->unknownNames({odd, odd, odd})) fuzz::checkLine(line);
    rs::engine::VirtualInput input;
    auto click = [](std::string_view name) { return name.size() % 2 == 0; };
    rs::engine::InputScript::Hooks hooks{click, [](int w, int h) {
                                             if (w < 1 || h < 1) std::abort();
                                         }};
    long long frame = 0;
    for (double now : {0.0, 0.5, 1.0, 10.0, 1e9}) {
        ++frame;
        input.beginFrame();
        script->apply(frame, now, input, hooks);
        script->applyAfterFrame(frame, input, hooks);
        if (auto step = script->recordedStep(frame); step && !(*step > 0 && *step <= 1))
            std::abort();
    }
    return 0;
}
