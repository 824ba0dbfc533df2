#pragma once
// The component types of the weapon stock, shop and advertising subsystem.

namespace rs {

class ComponentRegistry;
void registerStoreComponents(ComponentRegistry& registry);

}  // namespace rs
