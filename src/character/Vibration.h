#pragma once
// The player's vibration setting, kept in the preference store as "Vibration" (1 on, the
// default; 0 off). It means something only where the device can vibrate
// (input::hasVibration); elsewhere it is kept as it is and not offered.
namespace rs::vibration {

bool on();
void set(bool on);

}  // namespace rs::vibration
