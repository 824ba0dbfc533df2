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

// Desktop mouse capture (a phone, a touch screen and a headless run have none). A view that
// steers by the mouse asks for it every frame it turns: then a left click in the game view (not
// on a UI control) captures the mouse, which hides it and turns its motion into "Mouse X" /
// "Mouse Y"; Escape lets it go. Without the request a click only presses the pointer.
void wantPointerCapture();

// Whether the device can vibrate, as a phone's motor does; the desktop and headless runs
// cannot, so a setting for it is left out there.
bool hasVibration();

// Whether the device reports how it is turned, as a phone's gyroscope does; the desktop and
// headless runs cannot, so gyro aim is left out there.
bool hasGyroscope();
// Degrees the device turned since the last frame: x about the screen's vertical axis (to the
// right), y about its horizontal axis (upwards). 0 without a gyroscope and under a panel's hold.
Vec2 deviceTurn();

// A panel over the game that stops it (a pause panel) holds the game's input while it is up:
// every button, key and the pointer read as up and every axis as 0, and whatever was down or
// pushed meanwhile still does after the hold until it has come back to rest, so nothing
// pressed, held or queued while the panel was up acts on the game then or later. The UI's own
// buttons are clicked as ever; the panel reads its own virtual buttons past the hold.
void holdForPanel(bool held);
bool panelButtonPressed(std::string_view name);

// The scene's on-screen thumb controls (stick, look pad, round buttons) step aside while a
// panel over the game has the screen, as a pause panel does: hidden, no finger or click starts
// one, and what they held is let go at once, so no axis sticks once they are back. A newly
// loaded scene's controls start shown.
void showThumbControls(bool shown);

// Input fed as a player gives it, for code that plays the game (an autopilot): a finger on
// the screen, held virtual buttons, taps on UI buttons. What is fed shows from the next frame,
// as a device's input does.
namespace feed {
void pointer(bool down, Vec2 position);         // put the finger down or lift it, there
void movePointer(Vec2 position);                // drag it (a move while up only places it)
void button(std::string_view name, bool down);  // hold or let go of a named virtual button
// Push a named axis (a thumb stick, a look pad) and keep it there until the next call: within
// [-1, 1], except the look axes "Mouse X" and "Mouse Y", which carry a frame's movement.
void axis(std::string_view name, float value);
// Taps the active UI button of that name, as an input script's click does; false when none
// is found or it does not take the tap.
bool tapUiButton(std::string_view name);
}  // namespace feed

}  // namespace rs::input
