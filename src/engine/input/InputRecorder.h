#pragma once
// Records what was played (--record): every frame's time step, and the input as the engine
// published it to the game, whoever fed it (a window, the thumb controls, an input script, an
// autopilot), every pointer by its id (the mouse and each finger), plus the UI taps made in
// code. It writes an input script of frame-stamped events with a header and its checksum
// (docs/input-script.md) that replays the same run headless.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/math.h"
#include "engine/input/InputScript.h"
#include "engine/input/VirtualInput.h"

namespace rs::engine {

class InputRecorder {
public:
    struct Run {
        std::string scene;
        uint64_t seed = 1;
        std::string data;  // gameDataHash of the assets played
        bool autoplay = false, window = false;
    };

    void beginFrame(long long frame, double seconds);
    // Right after frame `frame` published its input; the screen's size as the game sees it.
    void published(long long frame, const VirtualInput& input, int width, int height);
    // A UI button tapped by name: during the frame's input phase (an input script's click) it
    // plays there again, otherwise after the frame.
    void click(long long frame, bool inInputPhase, std::string_view name);

    long long frames() const { return frames_; }
    std::string text(const Run& run) const;
    bool write(const std::filesystem::path& file, const Run& run, std::string& error) const;

private:
    using Event = InputScript::Event;
    void add(Event event) { events_.push_back(std::move(event)); }
    void pointer(long long frame, int id, const PointerState& p);

    std::vector<Event> events_;
    std::vector<std::pair<long long, double>> steps_;
    long long frames_ = 0;
    std::map<std::string, float, std::less<>> axes_;  // as last published
    std::map<int, Vec2> pointerAt_;                   // by pointer id, as last published
    int width_ = 0, height_ = 0;
};

// A hash of the game data a run reads (every .json file under the assets folder, by its
// path), so a replay can tell that the scenes changed since the recording:
// "fnv1a64:" and 16 hexadecimal digits.
std::string gameDataHash(const std::filesystem::path& assetsDir);

}  // namespace rs::engine
