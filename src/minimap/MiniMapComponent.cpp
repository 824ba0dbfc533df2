#include "minimap/MiniMapComponent.h"

#include <algorithm>

namespace rs {

namespace {
std::vector<MiniMapComponent*>& liveIcons() {
    static std::vector<MiniMapComponent*> icons;
    return icons;
}
}  // namespace

// The engine calls the disable hook before destroying a live component, so the list never
// holds a dead icon.
void MiniMapComponent::onEnabled() {
    liveIcons().push_back(this);
}

void MiniMapComponent::onDisabled() {
    auto& icons = liveIcons();
    icons.erase(std::remove(icons.begin(), icons.end(), this), icons.end());
}

const std::vector<MiniMapComponent*>& MiniMapComponent::icons() {
    return liveIcons();
}

}  // namespace rs
