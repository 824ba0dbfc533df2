#include "run/MenuComponents.h"

#include "core/fields.h"
#include "run/LoadSceneController.h"
#include "run/MainController.h"

namespace rs {

void registerMenuComponents(ComponentRegistry& registry) {
    registry.add<MainController>("MainController");
    registry.add<LoadSceneController>("LoadSceneController");
}

}  // namespace rs
