/*
 * Enters the minimap's two component types, the icon and the view that draws icons, in the given
 * registry.
 */
#include "minimap/MinimapComponents.h"

#include "core/components.h"
#include "minimap/MiniMapComponent.h"
#include "minimap/MiniMapView.h"

namespace rs {

void registerMinimapComponents(ComponentRegistry& registry) {
    RS_REGISTER(registry, MiniMapComponent);
    RS_REGISTER(registry, MiniMapView);
}

}  // namespace rs
