#include "engine/presentation/PresentationInput.h"

#include "engine/input/InputMap.h"
#include "engine/input/VirtualInput.h"

namespace rs::engine {

namespace {

// Degrees are the look controller's business; this only turns mouse pixels into the unit the
// look axes carry, about one per 20 pixels.
constexpr float kMouseAxisPerPixel = 0.05f;

}  // namespace

void PresentationInput::button(const std::string& name, bool down) {
    if (name.empty()) return;
    bool& was = buttons_[name];
    if (was == down) return;
    was = down;
    input_.setButton(name, down);
}

// A press and a release at once, as a tap on an on-screen button.
void PresentationInput::tap(const std::string& name) {
    if (name.empty()) return;
    input_.setButton(name, true);
    input_.setButton(name, false);
}

void PresentationInput::setCaptured(bool on, bool byClick) {
    byClick_ = on && byClick;
    if (on == captured_) return;
    captured_ = on;
    pressInView_ = false;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    if (!on) {
        mouseMotion_ = {};
        button(map_.capturedLeft, false);
        button(map_.capturedRight, false);
    }
}

void PresentationInput::key(const std::string& name, bool down) {
    if (down)
        keysDown_.insert(name);
    else
        keysDown_.erase(name);
    input_.setKey(name, down);
    if (const std::string* b = map_.buttonOfKey(name)) button(*b, down);
    if (down && name == map_.captureToggle) setCaptured(!captured_);
    if (down && name == map_.captureRelease) setCaptured(false);
}

// A finger takes the lowest free pointer id from 1 while it touches; past the last id, further
// fingers are not followed.
void PresentationInput::finger(const SDL_TouchFingerEvent& f, Uint32 type, int width, int height) {
    Vec2 at{f.x * static_cast<float>(width), (1 - f.y) * static_cast<float>(height)};
    auto it = fingers_.find(f.fingerId);
    if (type == SDL_FINGERDOWN && it == fingers_.end()) {
        for (int id = 1; id < VirtualInput::kMaxPointers; ++id) {
            bool taken = false;
            for (const auto& [sdl, used] : fingers_) taken |= used == id;
            if (taken) continue;
            fingers_[f.fingerId] = id;
            input_.setPointer(id, true, at);
            return;
        }
        return;
    }
    if (it == fingers_.end()) return;
    if (type == SDL_FINGERMOTION) {
        input_.movePointer(it->second, at);
    } else if (type == SDL_FINGERUP) {
        input_.setPointer(it->second, false, at);
        fingers_.erase(it);
    }
}

// Uncaptured, the left button is the primary pointer; a click in the game view captures the
// mouse when the view asks for it. SDL reports a touch as the mouse too: a finger never captures.
void PresentationInput::leftButton(const SDL_MouseButtonEvent& b, Vec2 at, bool uiHasPointer) {
    bool down = b.type == SDL_MOUSEBUTTONDOWN;
    bool inView = b.which != SDL_TOUCH_MOUSEID && !uiHasPointer && !(onControl_ && onControl_(at));
    bool capture = !down && pressInView_ && inView && input_.captureWanted();
    if (down) pressInView_ = inView;
    if ((!down || !uiHasPointer) && down != pointerDown_) {
        pointerDown_ = down;
        input_.setPointer(down, at);
    }
    // After the release, so the game sees the click end before the mouse turns into a look.
    if (capture) setCaptured(true, true);
}

void PresentationInput::handle(const SDL_Event& e, int pixelWidth, int pixelHeight,
                               bool uiHasPointer) {
    gamepad_.handle(e);
    auto at = [&](int x, int y) {
        return Vec2{static_cast<float>(x) * pixelsPerPoint,
                    static_cast<float>(pixelHeight) - static_cast<float>(y) * pixelsPerPoint};
    };
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!e.key.repeat) key(SDL_GetKeyName(e.key.keysym.sym), true);
            break;
        case SDL_KEYUP:
            key(SDL_GetKeyName(e.key.keysym.sym), false);
            break;
        case SDL_MOUSEMOTION:
            if (captured_)
                mouseMotion_ = mouseMotion_ + Vec2{static_cast<float>(e.motion.xrel),
                                                   static_cast<float>(-e.motion.yrel)};
            else
                input_.movePointer(at(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (captured_) {
                if (e.button.button == SDL_BUTTON_LEFT) button(map_.capturedLeft, down);
                if (e.button.button == SDL_BUTTON_RIGHT) button(map_.capturedRight, down);
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                leftButton(e.button, at(e.button.x, e.button.y), uiHasPointer);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(e.tfinger, e.type, pixelWidth, pixelHeight);
            break;
        case SDL_MOUSEWHEEL:
            // One notch is one press and release, as a tap on the zoom buttons.
            if (e.wheel.y != 0) tap(e.wheel.y > 0 ? map_.wheelUp : map_.wheelDown);
            wheelNotches_ += e.wheel.y;
            break;
        default:
            break;
    }
}

void PresentationInput::endOfEvents(float seconds) {
    // A capture the view's click made lasts while the view asks for it: a pause, the player's
    // death or another scene gives the mouse back.
    if (captured_ && byClick_ && !input_.captureWanted()) setCaptured(false);
    auto held = [&](const std::vector<std::string>& keys) {
        for (const auto& k : keys)
            if (keysDown_.count(k)) return 1.0f;
        return 0.0f;
    };
    for (const auto& [axis, keys] : map_.axes) {
        float value = held(keys.positive) - held(keys.negative);
        // Only changes are fed, so the on-screen stick keeps the axes while no key is touched.
        auto [it, added] = axes_.try_emplace(axis, 0.0f);
        if (value == it->second) continue;
        input_.setAxis(axis, value);
        it->second = value;
    }
    // The wheel's axis shows a frame's notches for that frame only: 1 up, -1 down.
    if (!map_.wheelAxis.empty() && (wheelNotches_ != 0 || wheelFed_)) {
        input_.setAxis(map_.wheelAxis,
                       static_cast<float>((wheelNotches_ > 0) - (wheelNotches_ < 0)));
        wheelFed_ = wheelNotches_ != 0;
    }
    wheelNotches_ = 0;
    // Deltas: fed every frame, so the axes fall back to 0 when the mouse rests.
    LookMovement look;
    Vec2 mouse = mouseMotion_ * kMouseAxisPerPixel;
    if (!map_.capturedLook.x.empty()) look[map_.capturedLook.x] += mouse.x;
    if (!map_.capturedLook.y.empty()) look[map_.capturedLook.y] += mouse.y;
    gamepad_.addLook(seconds, look);
    for (const auto& [axis, movement] : look) input_.setAxis(axis, movement);
    mouseMotion_ = {};
}

void PresentationInput::releaseAll() {
    for (const std::string& k : std::set<std::string>(keysDown_)) key(k, false);
    for (auto& [name, down] : buttons_)
        if (down) {
            input_.setButton(name, false);
            down = false;
        }
    if (pointerDown_) {
        pointerDown_ = false;
        input_.setPointer(false, input_.pointerPosition());
    }
    for (const auto& [sdl, id] : fingers_) input_.setPointer(id, false, input_.pointerPosition());
    fingers_.clear();
    gamepad_.releaseAll();
    wheelNotches_ = 0;
    if (wheelFed_) input_.setAxis(map_.wheelAxis, 0);
    wheelFed_ = false;
    setCaptured(false);
}

}  // namespace rs::engine
