#include "engine/presentation/PresentationInput.h"

#include <array>
#include <utility>

#include "engine/input/VirtualInput.h"

namespace rs::engine {

namespace {

// Keys that hold a named virtual button, besides the raw key state every key feeds.
constexpr std::array<std::pair<SDL_Keycode, const char*>, 20> kButtonKeys = {{
    {SDLK_SPACE, "Jump"}, {SDLK_LSHIFT, "Run"}, {SDLK_LCTRL, "SitDown"},
    {SDLK_c, "SitDown"},  {SDLK_r, "Recharge"}, {SDLK_f, "SpotOn"},
    {SDLK_z, "ZoomUp"},   {SDLK_x, "ZoomDown"}, {SDLK_BACKSPACE, "Reboot"},
    {SDLK_n, "Night"},    {SDLK_b, "Day"},      {SDLK_RETURN, "Fire1"},
    {SDLK_1, "1"},        {SDLK_2, "2"},        {SDLK_3, "3"},
    {SDLK_4, "4"},        {SDLK_5, "5"},        {SDLK_6, "6"},
    {SDLK_7, "7"},        {SDLK_8, "8"},
}};

// Degrees are the look controller's business; this only turns mouse pixels into the unit the
// "Mouse X"/"Mouse Y" axes carry, about one per 20 pixels.
constexpr float kMouseAxisPerPixel = 0.05f;

const char* buttonOfKey(SDL_Keycode code) {
    if (code == SDLK_9) return "9";
    if (code == SDLK_0) return "0";
    for (auto& [k, name] : kButtonKeys)
        if (k == code) return name;
    return nullptr;
}

}  // namespace

void PresentationInput::button(const std::string& name, bool down) {
    bool& was = buttons_[name];
    if (was == down) return;
    was = down;
    input_.setButton(name, down);
}

void PresentationInput::setCaptured(bool on) {
    if (on == captured_) return;
    captured_ = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    if (!on) {
        button("Fire1", false);
        button("Aiming", false);
    }
}

void PresentationInput::key(SDL_Keycode code, bool down) {
    if (down)
        keysDown_.insert(code);
    else
        keysDown_.erase(code);
    input_.setKey(SDL_GetKeyName(code), down);
    if (const char* name = buttonOfKey(code)) button(name, down);
    if (down && code == SDLK_TAB) setCaptured(!captured_);
    if (down && code == SDLK_ESCAPE) setCaptured(false);
}

void PresentationInput::handle(const SDL_Event& e, int windowHeight, bool uiHasPointer) {
    auto at = [&](int x, int y) {
        return Vec2{static_cast<float>(x), static_cast<float>(windowHeight - y)};
    };
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!e.key.repeat) key(e.key.keysym.sym, true);
            break;
        case SDL_KEYUP:
            key(e.key.keysym.sym, false);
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
                if (e.button.button == SDL_BUTTON_LEFT) button("Fire1", down);
                if (e.button.button == SDL_BUTTON_RIGHT) button("Aiming", down);
            } else if (e.button.button == SDL_BUTTON_LEFT && (!down || !uiHasPointer) &&
                       down != pointerDown_) {
                pointerDown_ = down;
                input_.setPointer(down, at(e.button.x, e.button.y));
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            // One notch is one press and release, as a tap on the zoom buttons.
            if (e.wheel.y != 0) {
                const char* name = e.wheel.y > 0 ? "ZoomUp" : "ZoomDown";
                input_.setButton(name, true);
                input_.setButton(name, false);
            }
            break;
        default:
            break;
    }
}

void PresentationInput::endOfEvents() {
    auto held = [&](SDL_Keycode a, SDL_Keycode b) {
        return keysDown_.count(a) || keysDown_.count(b) ? 1.0f : 0.0f;
    };
    Vec2 axes{held(SDLK_d, SDLK_RIGHT) - held(SDLK_a, SDLK_LEFT),
              held(SDLK_w, SDLK_UP) - held(SDLK_s, SDLK_DOWN)};
    // Only changes are fed, so the on-screen stick keeps the axes while no key is touched.
    if (!(axes == axes_)) {
        input_.setAxis("Horizontal", axes.x);
        input_.setAxis("Vertical", axes.y);
        axes_ = axes;
    }
    // Deltas: fed every frame, so the axes fall back to 0 when the mouse rests.
    input_.setAxis("Mouse X", mouseMotion_.x * kMouseAxisPerPixel);
    input_.setAxis("Mouse Y", mouseMotion_.y * kMouseAxisPerPixel);
    mouseMotion_ = {};
}

void PresentationInput::releaseAll() {
    for (SDL_Keycode k : std::set<SDL_Keycode>(keysDown_)) key(k, false);
    for (auto& [name, down] : buttons_)
        if (down) {
            input_.setButton(name, false);
            down = false;
        }
    if (pointerDown_) {
        pointerDown_ = false;
        input_.setPointer(false, input_.pointerPosition());
    }
    setCaptured(false);
}

}  // namespace rs::engine
