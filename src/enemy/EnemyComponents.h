#pragma once
// The free-roam enemy's component types, registered by name for scene data.

namespace rs {

class ComponentRegistry;

void registerEnemyComponents(ComponentRegistry& registry);

}  // namespace rs
