#pragma once
// The component types of the free-roam player.

namespace rs {

class ComponentRegistry;
void registerCharacterComponents(ComponentRegistry& registry);

}  // namespace rs
