#pragma once
// The player's own look settings, kept in the preference store: a sensitivity multiplier in
// hundredths ("LookSensitivity", 100 = the view turns as the game was tuned) and an inverted
// vertical look ("InvertLook", 0 or 1). They scale whatever the look axes carry (a mouse, a
// finger's drag, a gamepad's stick) on top of the controller's own sensitivities, whose meaning
// stays as it was. A stored value out of range reads as the nearest allowed one.
namespace rs::look {

inline constexpr int kDefaultHundredths = 100;
inline constexpr int kMinHundredths = 20;
inline constexpr int kMaxHundredths = 300;
inline constexpr int kStepHundredths = 10;  // one step of the pause panel's slider

int sensitivityHundredths();
float sensitivity();  // the multiplier, 1.0 unless the player set another
bool inverted();
void setSensitivityHundredths(int hundredths);  // clamped to the range above
void setInverted(bool on);

}  // namespace rs::look
