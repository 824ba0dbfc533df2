#pragma once
// The component types of the minimap.

namespace rs {

class ComponentRegistry;
void registerMinimapComponents(ComponentRegistry& registry);

}  // namespace rs
