/*
 * Builds the map's square and view afresh at each GUI pass and hands them to gui::drawMap with the
 * live icons; nothing is kept between passes.
 */
#include "minimap/MiniMapView.h"

#include "core/render.h"
#include "minimap/MiniMapComponent.h"

namespace rs {

Rect MiniMapView::screenRect(float screenWidth, float screenHeight) const {
    // With the default anchor, pivot and side, and position at zero, a 1920 by 1080 screen gives x
    // = 1920 - 200 = 1720 and y = 1080 - 200 = 880.
    return {anchor.x * screenWidth + position.x - pivot.x * side,
            anchor.y * screenHeight + position.y - pivot.y * side, side, side};
}

void MiniMapView::guiPass() {
    Camera* camera = render::mainCamera();
    if (!camera || !mapRoot || !mapRoot->isActiveInTree() || side < 1 || halfExtent <= 0) return;
    float height = static_cast<float>(render::screenHeight());
    Rect r = screenRect(static_cast<float>(render::screenWidth()), height);
    Object& eye = camera->object();
    gui::MapView view;
    // That y of 880 becomes 1080 - 880 - 200 = 0, the top edge.
    view.rect = {r.x, height - r.y - r.height, r.width, r.height};  // the GUI pass's top left
    view.centre = eye.position();
    view.halfExtent = halfExtent;
    view.heading = eye.forward();
    const std::vector<MiniMapComponent*>& icons = MiniMapComponent::icons();
    view.icons.reserve(icons.size());  // one allocation a frame, however crowded the map
    for (const MiniMapComponent* icon : icons)
        view.icons.push_back({icon->object().position(), icon->color, icon->iconSize});
    gui::drawMap(std::move(view));
}

}  // namespace rs
