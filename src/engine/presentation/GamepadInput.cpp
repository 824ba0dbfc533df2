/*
 * Turns SDL controller events into virtual button and axis changes. handle() passes buttons and
 * triggers to control(), which acts only on a change and may hold a button or step the cycle.
 * Stick motion is stored in axes_; a moving stick is fed on at once, while a looking stick waits
 * for addLook() to read it each frame. The pads share one set of states, so the latest event for a
 * control wins.
 */
#include "engine/presentation/GamepadInput.h"

#include <algorithm>
#include <cmath>

#include "engine/input/VirtualInput.h"

namespace rs::engine {

namespace {

constexpr float kDeadZone = 0.2f;     // of full tilt
constexpr float kTriggerHeld = 0.5f;  // of full pull
// Look units a second at full tilt: about 140 degrees a second at the look controllers' tuned
// sensitivity of 2 degrees a unit.
constexpr float kLookPerSecond = 72.0f;

// Rescales what lies past the dead zone so that output starts from 0 without a jump: 0.6 becomes
// (0.6 - 0.2) / 0.8 = 0.5, and 1 stays 1.
float deadZoned(float v) {
    float a = std::fabs(v);
    if (a < kDeadZone) return 0;
    return std::copysign((a - kDeadZone) / (1 - kDeadZone), v);
}

}  // namespace

GamepadInput::~GamepadInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

const InputMap::Stick& GamepadInput::stick(Side side) const {
    return side == kLeft ? map_.gamepad.left : map_.gamepad.right;
}

Vec2 GamepadInput::tilt(Side side) const {
    // SDL's y grows downwards; forward on a stick is up.
    bool left = side == kLeft;
    return {deadZoned(axes_[left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX]),
            -deadZoned(axes_[left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY])};
}

// Forwards only changes, and held_ records what releaseAll() has to let go.
void GamepadInput::button(const std::string& name, bool down) {
    bool& was = held_[name];
    if (was == down) return;
    was = down;
    input_.setButton(name, down);
}

void GamepadInput::step(int by) {
    const auto& cycle = map_.gamepad.cycle;
    if (cycle.empty()) return;
    std::size_t n = cycle.size();
    // Adding n before subtracting keeps the unsigned index from wrapping: with three entries, a
    // step back from 0 gives (0 + 3 - 1) % 3 = 2. The first step forward taps entry 1, as cycled_
    // starts at 0.
    cycled_ = by > 0 ? (cycled_ + 1) % n : (cycled_ + n - 1) % n;
    input_.setButton(cycle[cycled_], true);
    input_.setButton(cycle[cycled_], false);
}

void GamepadInput::control(const std::string& name, bool down) {
    bool& was = controls_[name];
    if (was == down) return;
    was = down;
    const InputMap::Gamepad& pad = map_.gamepad;
    if (auto it = pad.buttons.find(name); it != pad.buttons.end()) button(it->second, down);
    if (down && name == pad.next) step(1);
    if (down && name == pad.previous) step(-1);
}

// Compares after the dead zone, so jitter around rest feeds nothing, while the return to zero is
// still fed once.
void GamepadInput::moveStick(Side side) {
    const InputMap::Stick& s = stick(side);
    if (s.look) return;
    Vec2 value = tilt(side);
    if (value == moved_[side]) return;
    moved_[side] = value;
    feedAxes(input_, s.axes, value);
}

void GamepadInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            // A pad pulled out mid-press must not leave its buttons held.
            releaseAll();
            break;
        case SDL_CONTROLLERAXISMOTION: {
            auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
            if (axis >= SDL_CONTROLLER_AXIS_MAX) break;
            // SDL's range runs from -32768 to 32767, so the lowest value would land just below -1
            // without the clamp.
            float value = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            axes_[axis] = value;
            if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                control(SDL_GameControllerGetStringForAxis(axis), value > kTriggerHeld);
            else
                moveStick(axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY
                              ? kLeft
                              : kRight);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* name = SDL_GameControllerGetStringForButton(
                    static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                control(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

void GamepadInput::addLook(float seconds, LookMovement& out) const {
    // Scaled by time: at full tilt, a frame of 1/60 second adds 72 / 60 = 1.2 units.
    float turn = kLookPerSecond * seconds;
    for (Side side : {kLeft, kRight}) {
        const InputMap::Stick& s = stick(side);
        if (!s.look) continue;
        Vec2 t = tilt(side);
        if (!s.axes.x.empty()) out[s.axes.x] += t.x * turn;
        if (!s.axes.y.empty()) out[s.axes.y] += t.y * turn;
    }
}

void GamepadInput::releaseAll() {
    for (auto& [name, down] : held_)
        if (down) {
            input_.setButton(name, false);
            down = false;
        }
    // Forgetting the controls means a late button-up is ignored, and one still down acts again
    // only on a new down event.
    controls_.clear();
    std::fill(std::begin(axes_), std::end(axes_), 0.0f);
    // Runs after the axes are zeroed, so a moving stick that was tilted feeds zero and its axes do
    // not stay pushed.
    for (Side side : {kLeft, kRight}) moveStick(side);
}

}  // namespace rs::engine
