#pragma once
// Timed input for headless runs and tests: a JSON list of presses, axis values, pointer
// gestures and UI clicks, played into a VirtualInput against the unscaled clock. The format is
// described in docs/input-script.md.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "engine/input/VirtualInput.h"

namespace rs::engine {

class InputScript {
public:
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
        Click
    };

    struct Event {
        double at = 0;  // unscaled seconds since the start of the run
        Kind kind = Kind::Press;
        std::string name;    // button, key, axis or UI button
        float value = 0;     // axis
        Vec2 from, to;       // pointer events use `from`; a drag goes from `from` to `to`
        double seconds = 0;  // drag length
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
    bool finished() const;

    const std::vector<Event>& events() const { return events_; }

private:
    struct Drag {
        Vec2 from, to;
        double start = 0, seconds = 0;
    };

    void start(const Event& event, double now, VirtualInput& input,
               const std::function<bool(std::string_view)>& click);
    void advanceDrag(double now, VirtualInput& input);

    std::vector<Event> events_;  // sorted by time, file order kept among equal times
    std::size_t next_ = 0;
    std::vector<std::string> tapsToRelease_;
    std::optional<Drag> drag_;
    std::function<void(std::string_view)> log_;
};

}  // namespace rs::engine
