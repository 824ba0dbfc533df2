#pragma once
// Timed input for headless runs and tests: a JSON list of presses, axis values, pointer
// gestures and UI clicks, played into a VirtualInput against the unscaled clock or by frame
// number. A recording (--record) is a script of frame-stamped events plus a header with the
// scene, the seed, a hash of the game data, every frame's time step, so that playing it steps
// the same times, and a checksum of it all, so that a damaged one is refused rather than
// played into another game. The format is described in docs/input-script.md.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/math.h"
#include "engine/input/VirtualInput.h"

namespace rs::engine {

class InputScript {
public:
    // The longest recording read: a day of frames at 60 a second.
    static constexpr long long kMaxFrames = 86400LL * 60;

    enum class Kind {
        Press,
        Release,
        Tap,
        Axis,
        KeyDown,
        KeyUp,
        PointerDown,
        PointerUp,
        Drag,
        Click,
        PointerMove,  // recordings: where the pointer was published, with its delta
        Screen        // recordings: the screen's size in pixels changed
    };

    // When an event plays: at a time, at the start of a frame (before its input is
    // published), or at the end of a frame (where game code's UI taps happen).
    enum class Stamp { Time, Frame, AfterFrame };

    struct Event {
        double at = 0;  // unscaled seconds since the start of the run
        Kind kind = Kind::Press;
        std::string name;    // button, key, axis or UI button
        float value = 0;     // axis
        Vec2 from, to;       // pointer events use `from`; a drag goes from `from` to `to`
        double seconds = 0;  // drag length
        Stamp stamp = Stamp::Time;
        long long frame = 0;        // Frame and AfterFrame stamps; frames count from 1
        std::optional<Vec2> delta;  // pointer events of a recording: the published movement
        int pointer = 0;            // pointer events: 0 the primary pointer, touches from 1
        int width = 0, height = 0;  // screen
        std::size_t place = 0;      // its index in the file's "events"
    };

    // What a recording says about the run it was made from.
    struct Recording {
        std::string scene;
        uint64_t seed = 1;
        std::string data;  // hash of the game data (see gameDataHash)
        long long frames = 0;
        std::vector<std::pair<long long, double>> steps;  // runs of [frames, seconds]
        bool autoplay = false, window = false;
        std::string checksum;  // recordingChecksum of the header and the events
    };

    // The names the game's input knows: a script's button, axis or key that none of these
    // knows plays into nothing.
    struct Vocabulary {
        std::function<bool(std::string_view)> button, axis, key;
    };

    // What the engine lends a script to play its events.
    struct Hooks {
        std::function<bool(std::string_view)> click;  // presses a UI button; false: none
        std::function<void(int, int)> resizeScreen;   // may be empty
    };

    // On bad data these return nothing and set `error` to one line naming the file and the
    // JSON pointer of the bad place.
    static std::optional<InputScript> load(const std::filesystem::path& file, std::string& error);
    static std::optional<InputScript> parse(std::string_view text, std::string_view fileName,
                                            std::string& error);

    // Where a click on a missing UI button is reported.
    void setLog(std::function<void(std::string_view)> log) { log_ = std::move(log); }

    // Once per frame, with the current unscaled time: plays every event that has come due.
    // `click` presses the named UI button and returns false when there is none.
    void apply(double now, VirtualInput& input, const std::function<bool(std::string_view)>& click);
    // The same, for the engine's frame `frame`: frame-stamped events come first, then timed ones.
    void apply(long long frame, double now, VirtualInput& input, const Hooks& hooks);
    // At the end of frame `frame`: the events stamped to act after it.
    void applyAfterFrame(long long frame, VirtualInput& input, const Hooks& hooks);
    bool finished() const;
    // One line for each button, axis and key name the vocabulary does not know, naming the
    // file and the place of its first event.
    std::vector<std::string> unknownNames(const Vocabulary& known) const;

    const std::vector<Event>& events() const { return events_; }
    const std::optional<Recording>& recording() const { return recording_; }
    // A recording's time step for frame `frame` (from 1); empty past its last frame or for a
    // script that is not a recording.
    std::optional<double> recordedStep(long long frame) const;

private:
    struct Drag {
        Vec2 from, to;
        double start = 0, seconds = 0;
    };

    void start(const Event& event, double now, VirtualInput& input, const Hooks& hooks);
    void advanceDrags(double now, VirtualInput& input);
    void playFramed(std::vector<Event>& list, std::size_t& next, long long upTo, double now,
                    VirtualInput& input, const Hooks& hooks);

    std::vector<Event> events_;  // timed ones, sorted by time, file order kept among equal times
    std::size_t next_ = 0;
    std::vector<Event> framed_, afterFrame_;  // sorted by frame, file order kept
    std::size_t nextFramed_ = 0, nextAfterFrame_ = 0;
    std::optional<Recording> recording_;
    std::vector<long long> stepEnds_;  // the last frame of each run of steps
    std::vector<std::string> tapsToRelease_;
    std::map<int, Drag> drags_;  // by pointer
    std::function<void(std::string_view)> log_;
    std::string file_;  // as errors name it
};

// A recording's checksum: FNV-1a (64 bits) over its header but the checksum, and over every
// event in file order, as "fnv1a64:" and 16 hexadecimal digits.
std::string recordingChecksum(const InputScript::Recording& header,
                              const std::vector<InputScript::Event>& events);

}  // namespace rs::engine
