#pragma once
// The player's sound volumes, kept in the preference store in percent: "MasterVolume" and
// "EffectsVolume" (100 by default) and "MusicVolume" (70, so music sits under the shots until
// the player says otherwise). A stored value out of range reads as the nearest allowed one.
// Every setter stores the value and hands all three to the mixer at once, so a slider is heard
// while it moves; `apply` hands over what the store holds, as each scene does at its start.
namespace rs::volume {

enum class Bus { Master, Effects, Music };

inline constexpr int kMinPercent = 0;
inline constexpr int kMaxPercent = 100;

int percent(Bus bus);
void setPercent(Bus bus, int percent);  // kept within the range above
void apply();

}  // namespace rs::volume
