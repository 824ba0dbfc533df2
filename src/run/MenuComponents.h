#pragma once
// The component types of the main menu and the loading screen.

namespace rs {

class ComponentRegistry;
void registerMenuComponents(ComponentRegistry& registry);

}  // namespace rs
