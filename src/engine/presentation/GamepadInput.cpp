/*
 * Translates SDL controller events into named buttons and axes on the virtual input. Buttons,
 * triggers and the left stick are passed on as events arrive, and only when their state changes.
 * The right stick is merely stored, and look() turns it into movement when asked. Since all pads
 * share one set of axes and held buttons, releaseAll() lets go for every pad at once.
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
constexpr int kWeapons = 7;  // the weapon buttons "1" to "7" the shoulders step through

float deadZoned(float v) {
    float a = std::fabs(v);
    if (a < kDeadZone) return 0;
    // Rescales what lies beyond the dead zone to start at 0, so there is no jump at its edge: 0.2
    // gives 0, 0.6 gives 0.5, and -1 stays -1.
    return std::copysign((a - kDeadZone) / (1 - kDeadZone), v);
}

}  // namespace

GamepadInput::~GamepadInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void GamepadInput::button(const std::string& name, bool down) {
    // A name seen for the first time starts as not held, so a release without a press sends
    // nothing.
    bool& was = held_[name];
    if (was == down) return;
    was = down;
    input_.setButton(name, down);
}

void GamepadInput::tap(const std::string& name) {
    // Bypasses held_, since the press is already over and leaves releaseAll() nothing to undo.
    input_.setButton(name, true);
    input_.setButton(name, false);
}

void GamepadInput::axis(SDL_GameControllerAxis a, float value) {
    // Stored before the switch because the left stick's move needs both axes while an event brings
    // one. The right stick's axes need no case of their own, as look() reads them from here.
    axes_[a] = value;
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY: {
            // SDL's y grows downwards; forward on the stick is "Vertical" up.
            Vec2 move{deadZoned(axes_[SDL_CONTROLLER_AXIS_LEFTX]),
                      -deadZoned(axes_[SDL_CONTROLLER_AXIS_LEFTY])};
            if (move == move_) break;
            move_ = move;
            input_.setAxis("Horizontal", move.x);
            input_.setAxis("Vertical", move.y);
            break;
        }
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            // A trigger sends a stream of values; button() passes on just the crossings of the
            // threshold. Exactly half pull does not count as held.
            button("Fire1", value > kTriggerHeld);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            button("Aiming", value > kTriggerHeld);
            break;
        default:
            break;
    }
}

void GamepadInput::pressButton(SDL_GameControllerButton b, bool down) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            button("Jump", down);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            button("SitDown", down);
            break;
        case SDL_CONTROLLER_BUTTON_X:
            button("Recharge", down);
            break;
        case SDL_CONTROLLER_BUTTON_Y:
            button("SpotOn", down);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            button("Pause", down);
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            if (!down) break;
            // Steps round 1 to 7: right from 7 is (6 + 1) % 7 + 1 = 1, left from 1 is (0 + 6) % 7
            // + 1 = 7. Adding 6 instead of subtracting 1 keeps the remainder from going negative.
            weapon_ =
                (weapon_ - 1 + (b == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER ? 1 : kWeapons - 1)) %
                    kWeapons +
                1;
            tap(std::to_string(weapon_));
            break;
        default:
            break;
    }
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
        case SDL_CONTROLLERAXISMOTION:
            // SDL's range runs from -32768 to 32767, so the lowest value lands just past -1 and
            // needs the clamp.
            axis(static_cast<SDL_GameControllerAxis>(e.caxis.axis),
                 std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f));
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            pressButton(static_cast<SDL_GameControllerButton>(e.cbutton.button),
                        e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

Vec2 GamepadInput::look(float seconds) const {
    // Scaling by time keeps the turn rate steady: full tilt over a sixtieth of a second gives 1.2
    // units.
    float turn = kLookPerSecond * seconds;
    return {deadZoned(axes_[SDL_CONTROLLER_AXIS_RIGHTX]) * turn,
            -deadZoned(axes_[SDL_CONTROLLER_AXIS_RIGHTY]) * turn};
}

void GamepadInput::releaseAll() {
    for (auto& [name, down] : held_)
        if (down) {
            input_.setButton(name, false);
            down = false;
        }
    // SDL reports an axis only when it changes, so a stick still pushed counts as resting until it
    // next moves.
    std::fill(std::begin(axes_), std::end(axes_), 0.0f);
    if (move_ != Vec2{}) {
        move_ = {};
        input_.setAxis("Horizontal", 0);
        input_.setAxis("Vertical", 0);
    }
}

}  // namespace rs::engine
