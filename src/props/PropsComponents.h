#pragma once
// The component types of the free-roam map's props.

namespace rs {

class ComponentRegistry;
void registerPropsComponents(ComponentRegistry& registry);

}  // namespace rs
