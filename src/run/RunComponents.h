#pragma once
// The component types of the run flow.

namespace rs {

class ComponentRegistry;
void registerRunComponents(ComponentRegistry& registry);

}  // namespace rs
