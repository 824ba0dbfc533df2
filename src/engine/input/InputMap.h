#pragma once
// The game's input vocabulary and bindings, from assets/input.json: the named virtual buttons,
// and which buttons and axes the desktop's keys, mouse wheel and captured mouse, a gamepad's
// controls and sticks, and the thumb controls' stick and look feed. The engine knows no game
// button or axis but through this map. Keys go by their printed names ("Space", "Left Shift",
// "Z", "1"), as the raw key state does; gamepad controls by SDL's names ("a", "start",
// "leftshoulder", "righttrigger"). The README's controls table describes the game's own file.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "engine/Engine.h"

namespace rs::engine {

struct InputMap {
    struct AxisKeys {
        std::vector<std::string> negative, positive;  // key names
    };
    // Two axes a device feeds together; an empty name is not fed.
    struct AxisPair {
        std::string x, y;
    };
    // A gamepad stick moves (its tilt is the axes' value) or looks (its tilt turns the axes
    // by so much a second, as a frame's movement); unbound, it feeds nothing.
    struct Stick {
        AxisPair axes;
        bool look = false;
    };
    struct Gamepad {
        std::map<std::string, std::string, std::less<>> buttons;  // control to button
        Stick left, right;
        std::string next, previous;      // controls that step through `cycle`
        std::vector<std::string> cycle;  // buttons, one tapped a step
    };

    std::vector<std::string> buttons;
    std::map<std::string, std::string, std::less<>> keys;  // key name to button
    std::map<std::string, AxisKeys, std::less<>> axes;     // axis name to its keys
    std::string wheelUp, wheelDown;                        // buttons a notch taps
    std::string wheelAxis;                      // an axis a notch sets to 1 or -1 for a frame
    std::string captureToggle, captureRelease;  // keys
    std::string capturedLeft, capturedRight;    // buttons of the captured mouse
    AxisPair capturedLook;                      // axes its motion feeds, as movement
    Gamepad gamepad;
    AxisPair touchStick, touchLook;  // axes the thumb controls' stick and look feed

    bool isButton(std::string_view name) const;
    // The button a key holds, or nullptr.
    const std::string* buttonOfKey(std::string_view keyName) const;
    // Axes that carry a frame's movement rather than a position: the captured mouse's, a
    // looking stick's and the thumb look's. They are not held to [-1, 1].
    std::vector<std::string> lookAxes() const;
    // Some binding feeds the axis or the button.
    bool feedsAxis(std::string_view name) const;
    bool feedsButton(std::string_view name) const;

    // A missing file gives an empty map; a bad one an empty map and a one-line error naming
    // the file and the place (a JSON pointer).
    static InputMap load(const std::filesystem::path& file, std::string& error);
};

class VirtualInput;

// Sets the pair's axes to `value`'s x and y; an unbound one is left alone.
void feedAxes(VirtualInput& input, const InputMap::AxisPair& axes, Vec2 value);

// The engine's key table: the printed name the window gives the key that `name` spells, in
// its own spelling ("left shift" -> "Left Shift"), or nothing when no key is called so.
std::optional<std::string> keyNameOf(std::string_view name);
// The name is a key's printed name exactly as the window feeds it.
bool isKeyName(std::string_view name);

// Holds the map read at start-up, for the thumb controls and the desktop's devices.
class InputMapModule : public EngineModule {
public:
    explicit InputMapModule(InputMap map) : map_(std::move(map)) {}
    const InputMap& map() const { return map_; }

private:
    InputMap map_;
};

// Reads assets/input.json; a bad file is logged as an error and leaves the map empty. The
// map's look axes are the engine's unbounded ones from then on.
void installInputMap(Engine& engine);
// The engine's map, or an empty one when none is installed.
const InputMap& inputMapOf(Engine& engine);

}  // namespace rs::engine
