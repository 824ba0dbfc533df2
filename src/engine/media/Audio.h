#pragma once
// The audio layer: clip lengths from WAV headers, and the sounds started this frame, which
// the presentation layer hands to the device.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio.h"
#include "engine/Engine.h"
#include "engine/world/Resources.h"

namespace rs::engine {

struct SoundStart {
    Ref<SoundSource> source;
    std::string clip;
    float volume = 1;
    bool loop = false;
};

// What the device multiplies its voices by, each within 0..1 (audio::setVolumes).
struct MixerGains {
    float master = 1, effects = 1, music = 1;
    friend bool operator==(const MixerGains&, const MixerGains&) = default;
};

class AudioModule : public EngineModule {
public:
    explicit AudioModule(Engine& engine);

    // Seconds of the clip at a path under assets/sounds, or nothing and the reason.
    std::optional<float> clipLength(std::string_view clip, std::string& error);

    void started(SoundSource& source);
    const std::vector<SoundStart>& startedThisFrame() const { return started_; }
    void endOfFrame() override { started_.clear(); }

    // Out-of-range values are kept within 0..1, a NaN as 0: a broken setting mutes rather than
    // overdrives.
    void setGains(MixerGains gains);
    const MixerGains& gains() const { return gains_; }

private:
    MixerGains gains_;
    Resources files_;  // only for its path rules, rooted at assets/sounds
    std::map<std::string, float, std::less<>> lengths_;
    std::vector<SoundStart> started_;
};

// The length in seconds of a PCM WAV file's data, or nothing and the reason.
std::optional<float> wavLength(std::string_view bytes, std::string& error);

void installAudio(Engine& engine);

}  // namespace rs::engine
