/*
 * Adds the two menu-side component types to the registry that the caller passes in.
 */
#include "run/MenuComponents.h"

#include "core/components.h"
#include "run/LoadSceneController.h"
#include "run/MainController.h"

namespace rs {

void registerMenuComponents(ComponentRegistry& registry) {
    RS_REGISTER(registry, MainController);
    RS_REGISTER(registry, LoadSceneController);
}

}  // namespace rs
