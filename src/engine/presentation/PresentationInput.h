#pragma once
// Desktop devices as a phone's fingers and on-screen buttons: the left mouse button (or a
// touch, which SDL reports as the mouse) is the primary pointer; the keyboard and a captured
// mouse stand in for the thumb controls. See the README's controls table.
#include <SDL2/SDL.h>

#include <map>
#include <set>
#include <string>

#include "core/math.h"

namespace rs::engine {

class VirtualInput;

class PresentationInput {
public:
    explicit PresentationInput(VirtualInput& input) : input_(input) {}

    // `uiHasPointer`: an ImGui control (a thumb control, an advertisement's close control)
    // is under the pointer, so a press there is not the game's.
    void handle(const SDL_Event& event, int windowHeight, bool uiHasPointer);
    // Once per frame after the events: the keyboard's axes and the captured mouse's motion.
    void endOfEvents();
    // Lets go of everything held, as a finger leaving the screen would (focus lost).
    void releaseAll();
    bool captured() const { return captured_; }

private:
    void key(SDL_Keycode code, bool down);
    void setCaptured(bool on);
    void button(const std::string& name, bool down);

    VirtualInput& input_;
    bool pointerDown_ = false;  // the game holds the primary pointer
    bool captured_ = false;
    Vec2 mouseMotion_;
    std::set<SDL_Keycode> keysDown_;
    std::map<std::string, bool> buttons_;
    Vec2 axes_;
};

}  // namespace rs::engine
