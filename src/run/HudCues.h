#pragma once
// What the run's HUD tells a person of an enemy that the view itself may not show: its dot on
// the minimap, an off-screen arrow pointing at it, or the hit marker of its strike. The run's
// autopilot plays with these cues, as a person who reads the HUD would.
#include "core/object.h"

namespace rs {

// The minimap draws the enemy's icon inside its square (north up, round the main camera).
bool minimapShows(const Object& enemy);
// An off-screen arrow stands for the enemy this frame.
bool arrowPointsAt(const Object& enemy);
// A side of the hit marker is lit by the enemy's strike.
bool strikeMarkerShows(const Object& enemy);
// Any of the three.
bool hudShows(const Object& enemy);

}  // namespace rs
