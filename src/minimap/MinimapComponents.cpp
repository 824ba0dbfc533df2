#include "minimap/MinimapComponents.h"

#include "core/components.h"
#include "minimap/MiniMapComponent.h"

namespace rs {

void registerMinimapComponents(ComponentRegistry& registry) {
    RS_REGISTER(registry, MiniMapComponent);
}

}  // namespace rs
