#pragma once
// The player's own look settings, kept in the preference store: a sensitivity multiplier in
// hundredths ("LookSensitivity", 100 = the view turns as the game was tuned) and an inverted
// vertical look ("InvertLook", 0 or 1). They scale whatever the look axes carry (a mouse, a
// finger's drag, a gamepad's stick) on top of the controller's own sensitivities, whose meaning
// stays as it was. A stored value out of range reads as the nearest allowed one.
//
// Gyro aim ("GyroAim", 0 off by default, or 1): where the device has a gyroscope, turning it
// turns the view too, a degree for a degree at sensitivity 1.00. It is never inverted: the view
// follows the phone as a window onto the scene does.
//
// The values are read from the store once, when a look starts (`reload`, from the look
// components' start hooks), and kept until then; the setters write to the store and to the kept
// values, so a change on the pause panel turns the very next frame. A value another program
// writes to the store while a scene runs is picked up by the next look that starts.
//
// The settings are the player's own: a program that plays the game (an autopilot) aims by the
// look as the game was tuned, so while one plays the look components apply neither the
// multiplier nor the inversion. The stored values and what the pause panel shows stay as they are.
#include "core/math.h"

namespace rs::look {

inline constexpr int kDefaultHundredths = 100;
inline constexpr int kMinHundredths = 20;
inline constexpr int kMaxHundredths = 300;
inline constexpr int kStepHundredths = 10;  // one step of the pause panel's slider

void reload();  // reads both settings from the store again
int sensitivityHundredths();
float sensitivity();  // the multiplier, 1.0 unless the player set another
bool inverted();
void setSensitivityHundredths(int hundredths);  // clamped to the range above
void setInverted(bool on);
bool gyroAim();
void setGyroAim(bool on);
// Degrees to turn the view this frame by the device's own turn (x to the right, y upwards): 0
// while gyro aim is off, where there is no gyroscope, and while a program plays.
Vec2 gyroTurn();

// What the look components multiply the look axes by: the player's multiplier, negated for the
// vertical axis when the player inverted it; 1 for both while a program plays.
float turnScale();
float pitchScale();

// A program starts and stops playing; each start is matched by one stop, and plays may overlap.
void programStartsPlaying();
void programStopsPlaying();

}  // namespace rs::look
