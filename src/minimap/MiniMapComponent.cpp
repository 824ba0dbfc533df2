#include "minimap/MiniMapComponent.h"

#include <algorithm>

namespace rs {

namespace {
std::vector<MiniMapComponent*>& liveIcons() {
    static std::vector<MiniMapComponent*> icons;
    return icons;
}
}  // namespace

// The engine calls the disable hook before destroying a live component; an engine torn down
// frees its objects without hooks, so the destructor takes the icon off too and the list
// never holds a dead icon, not even for the next engine of the process.
MiniMapComponent::~MiniMapComponent() {
    onDisabled();
}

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
