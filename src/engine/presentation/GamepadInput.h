#pragma once
// Gamepads through SDL's game controller interface, plugged in and out while the game runs,
// bound by the input map's "gamepad" section: its buttons and triggers (a trigger holds its
// button while pulled past half way) hold virtual buttons, a moving stick feeds its axes as it
// tilts, a looking stick turns its axes each frame it is pushed (as much per second whatever the
// frame rate), and the cycle's controls tap the next or the previous of its buttons in turn.
// Several pads act as one. A small dead zone keeps a resting stick from drifting.
#include <SDL2/SDL.h>

#include <map>
#include <string>

#include "core/math.h"
#include "engine/input/InputMap.h"

namespace rs::engine {

class VirtualInput;

// A frame's movement of each look axis, from every device that turns it.
using LookMovement = std::map<std::string, float, std::less<>>;

class GamepadInput {
public:
    GamepadInput(VirtualInput& input, const InputMap& map) : input_(input), map_(map) {}
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    // Controller events only; the rest is left alone.
    void handle(const SDL_Event& event);
    // Adds the looking sticks' turn over a frame of `seconds` to `out`, in look units, 0 for a
    // stick at rest, so its axes fall back.
    void addLook(float seconds, LookMovement& out) const;
    // Lets go of everything held and rests both sticks.
    void releaseAll();

private:
    enum Side { kLeft, kRight };
    void control(const std::string& name, bool down);  // a button or a trigger, by SDL's name
    void button(const std::string& name, bool down);
    void step(int by);
    void moveStick(Side side);
    Vec2 tilt(Side side) const;
    const InputMap::Stick& stick(Side side) const;

    VirtualInput& input_;
    const InputMap& map_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    float axes_[SDL_CONTROLLER_AXIS_MAX] = {};
    std::map<std::string, bool> controls_;  // down, by SDL's name
    std::map<std::string, bool> held_;      // virtual buttons held
    Vec2 moved_[2];                         // what each moving stick last fed
    std::size_t cycled_ = 0;                // the cycle's button the last step tapped
};

}  // namespace rs::engine
