#pragma once
// The audio layer: clip lengths from WAV headers, the sounds started this frame, which the
// sound mixer takes, and the live volumes of the mix.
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

// Each 0..1. The defaults are those of the settings a player has not changed.
struct MixVolumes {
    float master = 1;
    float effects = 1;
    float music = 0.7f;
    friend bool operator==(const MixVolumes&, const MixVolumes&) = default;
};

class AudioModule : public EngineModule {
public:
    explicit AudioModule(Engine& engine);

    // Seconds of the clip at a path under assets/sounds, or nothing and the reason.
    std::optional<float> clipLength(std::string_view clip, std::string& error);
    // The file of a clip under assets/sounds, or nothing and the reason.
    std::optional<std::filesystem::path> clipFile(std::string_view clip, std::string& error);

    void started(SoundSource& source);
    const std::vector<SoundStart>& startedThisFrame() const { return started_; }
    // A mixer takes the frame's starts at its own end of the frame, after scene loads have
    // started theirs; without one they are dropped at the end of the frame.
    std::vector<SoundStart> takeStarted();
    void attachMixer(bool attached) { mixerAttached_ = attached; }
    void endOfFrame() override {
        if (!mixerAttached_) started_.clear();
    }

    const MixVolumes& volumes() const { return volumes_; }
    void setVolumes(MixVolumes v);

private:
    Resources files_;  // only for its path rules, rooted at assets/sounds
    std::map<std::string, float, std::less<>> lengths_;
    std::vector<SoundStart> started_;
    bool mixerAttached_ = false;
    MixVolumes volumes_;
};

// The length in seconds of a PCM WAV file's data, or nothing and the reason.
std::optional<float> wavLength(std::string_view bytes, std::string& error);

void installAudio(Engine& engine);

}  // namespace rs::engine
