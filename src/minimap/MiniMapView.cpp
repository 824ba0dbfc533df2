/*
 * Builds a fresh gui::MapView in each GUI pass and hands it to gui::drawMap. guiPass takes the
 * square from screenRect, the picture's middle from framedCentre and the marks from the live icon
 * list. The viewer's own position is passed beside the centre, as the two differ near the map's
 * edge.
 */
#include "minimap/MiniMapView.h"

#include <algorithm>

#include "core/render.h"
#include "minimap/MiniMapComponent.h"

namespace rs {

namespace {

// With bounds 0 to 200 and halfExtent 45, a viewer at 190 gives 155; bounds 0 to 80 give their
// middle, 40. The early return also keeps std::clamp from getting a low limit above its high one.
float framed(float viewer, float lo, float hi, float halfExtent) {
    if (hi - lo <= 2 * halfExtent) return (lo + hi) / 2;
    return std::clamp(viewer, lo + halfExtent, hi - halfExtent);
}

}  // namespace

Rect MiniMapView::screenRect() const {
    Rect area = ui::clearArea();
    float s = ui::scale(), px = side * s;
    return {area.x + anchor.x * area.width + position.x * s - pivot.x * px,
            area.y + anchor.y * area.height + position.y * s - pivot.y * px, px, px};
}

Vec3 MiniMapView::framedCentre(Vec3 viewer) const {
    if (boundsMin == boundsMax) return viewer;
    return {framed(viewer.x, boundsMin.x, boundsMax.x, halfExtent), viewer.y,
            framed(viewer.z, boundsMin.y, boundsMax.y, halfExtent)};
}

void MiniMapView::guiPass() {
    Camera* camera = render::mainCamera();
    if (!camera || !mapRoot || !mapRoot->isActiveInTree() || side < 1 || halfExtent <= 0) return;
    float height = static_cast<float>(render::screenHeight());
    Rect r = screenRect();
    Object& eye = camera->object();
    gui::MapView view;
    // Flips y: on a screen 1080 high, a 200 pixel square at y 780 from the bottom starts 100 from
    // the top.
    view.rect = {r.x, height - r.y - r.height, r.width, r.height};  // the GUI pass's top left
    view.viewer = eye.position();
    view.centre = framedCentre(view.viewer);
    view.halfExtent = halfExtent;
    view.heading = eye.forward();
    const std::vector<MiniMapComponent*>& icons = MiniMapComponent::icons();
    view.icons.reserve(icons.size());  // one allocation a frame, however crowded the map
    float s = ui::scale();
    for (const MiniMapComponent* icon : icons)
        view.icons.push_back(
            {icon->object().position(), icon->color, icon->iconSize * s, icon->shape});
    gui::drawMap(std::move(view));
}

}  // namespace rs
