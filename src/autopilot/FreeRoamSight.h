#pragma once
// The free-roam autopilot's probe, read from the game's own components: the player's Health,
// its weapon switcher and magazines, every enemy's health, the ammunition boxes and first-aid
// kits. Only this file knows those components; the autopilot sees the plain records. Enemies
// are read from the list of live enemy healths the health component keeps, not searched for;
// an enemy whose AI can never see the player (navMeshEnable off: a practice dummy) is not
// counted.
#include "autopilot/FreeRoamProbe.h"

namespace rs {

FreeRoamProbe freeRoamSight();

}  // namespace rs
