#pragma once
// The component types of the run's gunplay.

namespace rs {

class ComponentRegistry;
void registerGunplayComponents(ComponentRegistry& registry);

}  // namespace rs
