#pragma once
// Gamepads through SDL's game controller interface, plugged in and out while the game runs:
// the left stick walks ("Horizontal"/"Vertical"), the right stick looks ("Mouse X"/"Mouse Y",
// fed each frame while it is pushed, as much per second whatever the frame rate), the right trigger
// holds "Fire1" and the left "Aiming"; A jumps, B crouches, X reloads, Y switches the flashlight,
// the shoulders pick the next and the previous weapon (a tap of "1" to "7" in turn), start pauses.
// Several pads act as one. A small dead zone keeps a resting stick from drifting.
#include <SDL2/SDL.h>

#include <map>
#include <string>

#include "core/math.h"

namespace rs::engine {

class VirtualInput;

class GamepadInput {
public:
    explicit GamepadInput(VirtualInput& input) : input_(input) {}
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    // Controller events only; the rest is left alone.
    void handle(const SDL_Event& event);
    // The right stick's turn over a frame of `seconds`, in look units (added to the mouse's).
    Vec2 look(float seconds) const;
    // Lets go of everything held and rests both sticks.
    void releaseAll();

private:
    void button(const std::string& name, bool down);
    void tap(const std::string& name);
    void axis(SDL_GameControllerAxis axis, float value);
    void pressButton(SDL_GameControllerButton b, bool down);

    VirtualInput& input_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    float axes_[SDL_CONTROLLER_AXIS_MAX] = {};
    std::map<std::string, bool> held_;
    Vec2 move_;       // what the left stick last fed
    int weapon_ = 1;  // the weapon button the shoulders last tapped
};

}  // namespace rs::engine
