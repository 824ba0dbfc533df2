#pragma once
// The thumb controls as a phone's fingers use them, several at once: a finger that comes down
// on a round button holds that virtual button until it lifts; one that comes down elsewhere on
// the left half is the stick (centred where it came down) feeding the stick's axes; one
// elsewhere on the right half looks around through the look axes (both pairs named by the input
// map's "touchControls"). A finger that comes down on a UI control (a HUD button) is the UI's
// alone: it neither steers nor looks. A finger keeps its role until it lifts, wherever it wanders.
// Pointer 0 (the mouse) takes part only while no touch is down, since SDL also reports the first
// touch as the mouse. Runs headless, so input scripts with pointer ids exercise it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/ui.h"
#include "engine/input/InputMap.h"

namespace rs::engine {

class VirtualInput;
struct ThumbLayout;

// Pixels, origin at the bottom left, as the pointer is.
struct ThumbCircle {
    std::string name;   // the virtual button it holds
    std::string label;  // what it shows
    Vec2 centre;
    float radius = 0;
};

struct ThumbGeometry {
    bool stick = false, look = false;
    Vec2 stickHome;  // where the stick rests while no finger holds it
    float stickRadius = 0;
    std::vector<ThumbCircle> buttons;
    float width = 0, height = 0;
};

// On a screen of that size, laid out in its `clear` part (pixels from the bottom left): the
// whole screen when not given.
ThumbGeometry thumbGeometry(const ThumbLayout& layout, float width, float height);
ThumbGeometry thumbGeometry(const ThumbLayout& layout, float width, float height, Rect clear);

class ThumbRouter {
public:
    ThumbRouter(InputMap::AxisPair stick, InputMap::AxisPair look)
        : stickAxes_(std::move(stick)), lookAxes_(std::move(look)) {}
    // Whether a UI control takes a finger coming down there (pixels from the bottom left).
    void setUiTest(std::function<bool(Vec2)> takes) { uiTakes_ = std::move(takes); }
    // From the pointers `input` has just published; feeds buttons and axes on change.
    void route(VirtualInput& input, const ThumbGeometry& geometry);
    // Lifts every finger: buttons let go, the stick and the look at rest.
    void releaseAll(VirtualInput& input);

    // For drawing.
    bool stickHeld() const { return stickFinger_ >= 0; }
    Vec2 stickCentre() const { return stickCentre_; }
    Vec2 stickValue() const { return stick_; }
    bool held(const std::string& button) const;

private:
    enum class Role { Button, Stick, Look };
    struct Finger {
        Role role = Role::Look;
        std::string button;
    };
    void lift(VirtualInput& input, int id);
    void feedStick(VirtualInput& input, Vec2 value);
    void feedLook(VirtualInput& input, Vec2 value);

    InputMap::AxisPair stickAxes_, lookAxes_;
    std::function<bool(Vec2)> uiTakes_;

    std::map<int, Finger> fingers_;
    std::map<std::string, int> holders_;  // fingers on each button
    int stickFinger_ = -1;
    Vec2 stickCentre_, stick_;
    bool lookFed_ = false;  // the look axes carry a drag, to be set back to 0
};

}  // namespace rs::engine
