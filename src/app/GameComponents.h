#pragma once
// Every component type that scene data may name, from all game subsystems.

namespace rs {

class ComponentRegistry;
void registerGameComponents(ComponentRegistry& registry);

}  // namespace rs
