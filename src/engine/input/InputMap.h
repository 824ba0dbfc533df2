#pragma once
// The game's input vocabulary, from assets/input.json: the named virtual buttons, and the
// desktop's bindings of keys, the mouse wheel and the captured mouse to them. Keys go by
// their printed names ("Space", "Left Shift", "Z", "1"), as the raw key state does. The
// README's controls table describes the game's own file.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace rs::engine {

struct InputMap {
    struct AxisKeys {
        std::vector<std::string> negative, positive;  // key names
    };

    std::vector<std::string> buttons;
    std::map<std::string, std::string, std::less<>> keys;  // key name to button
    std::map<std::string, AxisKeys, std::less<>> axes;     // axis name to its keys
    std::string wheelUp, wheelDown;                        // buttons a notch taps
    std::string captureToggle, captureRelease;             // keys
    std::string capturedLeft, capturedRight;               // buttons of the captured mouse

    bool isButton(std::string_view name) const;
    // The button a key holds, or nullptr.
    const std::string* buttonOfKey(std::string_view keyName) const;

    // A missing file gives an empty map; a bad one an empty map and a one-line error naming
    // the file and the place (a JSON pointer).
    static InputMap load(const std::filesystem::path& file, std::string& error);
};

// Holds the map read at start-up, for the thumb controls and the desktop's devices.
class InputMapModule : public EngineModule {
public:
    explicit InputMapModule(InputMap map) : map_(std::move(map)) {}
    const InputMap& map() const { return map_; }

private:
    InputMap map_;
};

// Reads assets/input.json; a bad file is logged as an error and leaves the map empty.
void installInputMap(Engine& engine);
// The engine's map, or an empty one when none is installed.
const InputMap& inputMapOf(Engine& engine);

}  // namespace rs::engine
