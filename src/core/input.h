#pragma once
// Virtual input: named buttons and axes fed by on-screen controls (or the keyboard, or an
// input script), raw keys, and the primary pointer (the first touch or the left mouse button).
// "Pressed" and "released" are true for exactly the frame in which the change happened.
#include <string_view>

#include "core/math.h"

namespace rs::input {

bool button(std::string_view name);          // held
bool buttonPressed(std::string_view name);   // went down this frame
bool buttonReleased(std::string_view name);  // went up this frame
float axis(std::string_view name);           // 0 when nothing feeds it

// Raw keys by their printed name: "Q", "Space", "Escape", "1" ...
bool key(std::string_view name);
bool keyPressed(std::string_view name);
bool keyReleased(std::string_view name);

bool pointer();          // held
bool pointerPressed();   // went down this frame
bool pointerReleased();  // went up this frame
Vec2 pointerPosition();  // pixels, origin at the bottom left of the screen
Vec2 pointerDelta();     // pixels moved since the last frame while held
bool pointerOverUi();    // the pointer is over an active UI element

}  // namespace rs::input
