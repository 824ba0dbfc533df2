/*
 * Turns stored percentages into mixer gains: percent reads and clamps, gain scales, and apply
 * sends all three together.
 */
#include "character/VolumeSettings.h"

#include <algorithm>

#include "core/audio.h"
#include "core/prefs.h"

namespace rs::volume {

namespace {

struct Stored {
    const char* key;
    int fallback;
};

Stored stored(Bus bus) {
    switch (bus) {
        case Bus::Master:
            return {"MasterVolume", 100};
        case Bus::Effects:
            return {"EffectsVolume", 100};
        case Bus::Music:
            return {"MusicVolume", 70};
    }
    // Reached only by a value outside the enum.
    return {"MasterVolume", 100};
}

float gain(Bus bus) {
    // The casts keep the fraction: 70 gives 0.7, where integer division would give 0.
    return static_cast<float>(percent(bus)) / static_cast<float>(kMaxPercent);
}

}  // namespace

int percent(Bus bus) {
    Stored s = stored(bus);
    return std::clamp(prefs::get(s.key, s.fallback), kMinPercent, kMaxPercent);
}

void setPercent(Bus bus, int value) {
    prefs::set(stored(bus).key, std::clamp(value, kMinPercent, kMaxPercent));
    // Must follow the write, since apply rereads the store.
    apply();
}

void apply() {
    audio::setVolumes(gain(Bus::Master), gain(Bus::Effects), gain(Bus::Music));
}

}  // namespace rs::volume
