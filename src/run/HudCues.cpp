/*
 * Tells whether a HUD cue gives an enemy away, by reading what the minimap, the arrows and the hit
 * marker already hold and keeping no state of its own. hudShows joins the three tests and stops at
 * the first that holds.
 */
#include "run/HudCues.h"

#include <algorithm>
#include <cmath>

#include "core/render.h"
#include "core/scene.h"
#include "minimap/MiniMapComponent.h"
#include "minimap/MiniMapView.h"
#include "run/StrikeMarker.h"
#include "run/ThreatArrows.h"

namespace rs {

// The map square lies along the world axes, so x and z are compared separately and height is
// ignored. With halfExtent 30, an enemy 29 off on both axes shows, and one 31 off on x does not.
bool minimapShows(const Object& enemy) {
    const MiniMapComponent* icon = enemy.component<MiniMapComponent>();
    Camera* camera = render::mainCamera();
    if (!icon || !icon->isActiveAndEnabled() || !camera) return false;
    Vec3 centre = camera->object().position(), at = enemy.position();
    for (const MiniMapView* map : findComponents<MiniMapView>())
        if (map->mapRoot && map->mapRoot->isActiveInTree() && map->side >= 1 &&
            std::abs(at.x - centre.x) <= map->halfExtent &&
            std::abs(at.z - centre.z) <= map->halfExtent)
            return true;
    return false;
}

bool arrowPointsAt(const Object& enemy) {
    for (const ThreatArrows* arrows : findComponents<ThreatArrows>())
        for (const Ref<Object>& shown : arrows->shownFor)
            if (shown.get() == &enemy) return true;
    return false;
}

bool strikeMarkerShows(const Object& enemy) {
    for (const StrikeMarker* marker : findComponents<StrikeMarker>())
        for (const StrikeMarker::Lit& lit : marker->lit)
            if (lit.striker.get() == &enemy) return true;
    return false;
}

bool hudShows(const Object& enemy) {
    return minimapShows(enemy) || arrowPointsAt(enemy) || strikeMarkerShows(enemy);
}

}  // namespace rs
