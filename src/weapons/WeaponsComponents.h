#pragma once
// The component types of the free-roam weapons: action timing, hitscan, spawners and the
// explosives and short-lived effects they leave.

namespace rs {

class ComponentRegistry;
void registerWeaponsComponents(ComponentRegistry& registry);

}  // namespace rs
