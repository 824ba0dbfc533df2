#pragma once
// Desktop devices as a phone's fingers and on-screen buttons: the left mouse button (or the
// first touch, which SDL reports as the mouse too) is the primary pointer, pointer 0; touches
// are pointers from 1, one per finger, for the thumb controls; the keyboard, the mouse wheel
// and a captured mouse stand in for the thumb controls, bound to virtual buttons and axes by
// the input map (assets/input.json); gamepads go through GamepadInput. See the README's
// controls table.
//
// The mouse is captured by the input map's toggle key, or by a left click in the game view
// (pressed and released off every UI control, by the mouse and not a finger) on a frame whose
// view asks for it (VirtualInput::captureWanted), and then lasts while the view asks; the release
// key lets it go. Its motion feeds the look axes only while captured.
#include <SDL2/SDL.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/math.h"
#include "engine/presentation/GamepadInput.h"

namespace rs::engine {

class VirtualInput;
struct InputMap;

class PresentationInput {
public:
    // `onControl`: a UI or thumb control is at a point (pixels from the bottom left), so a
    // click there is not in the game view.
    PresentationInput(VirtualInput& input, const InputMap& map,
                      std::function<bool(Vec2)> onControl = {})
        : input_(input), map_(map), onControl_(std::move(onControl)), gamepad_(input, map) {}

    // `uiHasPointer`: an ImGui control (a thumb control, an advertisement's close control)
    // is under the pointer, so a press there is not the game's. The size is the drawable's, in
    // pixels, which the game's pointers use.
    void handle(const SDL_Event& event, int pixelWidth, int pixelHeight, bool uiHasPointer);
    // Drawable pixels per window point: above 1 on a high-DPI screen (a phone's page), where
    // SDL gives mouse positions in points and the game works in pixels.
    float pixelsPerPoint = 1;
    // Once per frame after the events: the keyboard's axes, the wheel's notches, the captured
    // mouse's motion and the gamepad's look over the coming frame of `seconds` (the last
    // frame's length).
    void endOfEvents(float seconds);
    // Lets go of everything held, as a finger leaving the screen would (focus lost).
    void releaseAll();
    bool captured() const { return captured_; }

private:
    void key(const std::string& name, bool down);
    void setCaptured(bool on, bool byClick = false);
    void button(const std::string& name, bool down);
    void tap(const std::string& name);
    void finger(const SDL_TouchFingerEvent& f, Uint32 type, int width, int height);
    void leftButton(const SDL_MouseButtonEvent& b, Vec2 at, bool uiHasPointer);

    VirtualInput& input_;
    const InputMap& map_;
    std::function<bool(Vec2)> onControl_;
    bool pointerDown_ = false;  // the game holds the primary pointer
    bool pressInView_ = false;  // the left button went down in the game view, by the mouse
    bool captured_ = false;
    bool byClick_ = false;  // captured by a click in the view, not by the toggle key
    Vec2 mouseMotion_;
    int wheelNotches_ = 0;            // since the last frame, up positive
    bool wheelFed_ = false;           // the wheel's axis carries a notch, to be set back to 0
    std::set<std::string> keysDown_;  // by printed name
    std::map<std::string, bool> buttons_;
    std::map<std::string, float> axes_;    // as last fed
    std::map<SDL_FingerID, int> fingers_;  // SDL's finger to its pointer id
    GamepadInput gamepad_;
};

}  // namespace rs::engine
