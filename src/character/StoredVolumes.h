#pragma once
// Hands the volumes the player stored (VolumeSettings.h) to the mixer at its scene's start, so
// every scene, whichever the game starts in, plays at the player's volumes and not at the
// mixer's full defaults. One in each scene's data.
#include "core/object.h"

namespace rs {

class StoredVolumes : public Component {
public:
    void onStarted() override;
};

}  // namespace rs
