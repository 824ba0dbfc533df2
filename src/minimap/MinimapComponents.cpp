#include "minimap/MinimapComponents.h"

#include "core/fields.h"
#include "minimap/MiniMapComponent.h"

namespace rs {

void registerMinimapComponents(ComponentRegistry& registry) {
    registry.add<MiniMapComponent>("MiniMapComponent");
}

}  // namespace rs
