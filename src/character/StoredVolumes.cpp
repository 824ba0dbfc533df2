/*
 * Holds no volumes itself: volume::apply rereads the preference store when called.
 */
#include "character/StoredVolumes.h"

#include "character/VolumeSettings.h"

namespace rs {

void StoredVolumes::onStarted() {
    volume::apply();
}

}  // namespace rs
