#pragma once
// The sound mix on OpenAL. Each playing SoundSource is one AL source: a spatial one at its
// object's place relative to the main camera, a flat one in the middle. Clips are read once
// into buffers. A voice ends with its clip or once its source stops playing (stop(),
// deactivation, destruction), after its fade when it has one; while the time scale is 0 every
// voice holds but those of unscaled sources (UI taps), which a paused game still hears. Whatever
// plays at once, the sum of the voices' peaks is kept under full scale by lowering the whole mix,
// so many shots together are loud but never clip. A clip that cannot be read is one log line, once,
// and silence.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/math.h"
#include "core/ref.h"
#include "engine/Engine.h"
#include "engine/media/SoundOutput.h"

namespace rs::engine {

struct SoundStart;

class SoundMixer : public EngineModule {
public:
    SoundMixer(Engine& engine, std::unique_ptr<SoundOutput> output);
    ~SoundMixer() override;
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // At the very end of the frame, so sounds started by scene loads and the GUI pass are in it.
    void endOfFrame() override;

    int voiceCount() const { return static_cast<int>(voices_.size()); }
    SoundOutput& output() { return *output_; }
    // Loopback only: every frame rendered since the last take, left and right interleaved.
    std::vector<float> takeRendered() { return std::exchange(rendered_, {}); }

private:
    struct Clip {
        unsigned buffer = 0;
        float peak = 0;
    };
    struct Voice {
        Ref<SoundSource> source;
        unsigned al = 0;
        const Clip* clip = nullptr;
        float volume = 1;
        SoundBus bus = SoundBus::Effects;
        bool spatial = true;
        bool unscaled = false;  // never held by time scale 0
        float referenceDistance = 2, rolloff = 1, maxDistance = 100;
        float fade = 0;      // seconds
        float fadeGain = 1;  // where the fade stands, 0..1
        bool leaving = false;
        Vec3 place;  // relative to the listener, in OpenAL's axes
    };

    const Clip* clip(const std::string& name);
    void start(const SoundStart& s);
    void retire(float scaledSeconds, float unscaledSeconds);
    void place();
    void setGains();
    void hold(bool held);
    void render();
    void drop(Voice& v);

    Engine& engine_;
    std::unique_ptr<SoundOutput> output_;
    std::vector<Voice> voices_;
    std::map<std::string, Clip> clips_;
    std::set<std::string> failed_;
    bool held_ = false;
    long long renderedFrames_ = 0;
    std::vector<float> rendered_;
};

// The default device as a module of `engine`; without one, one log line and silence.
void installSoundDevice(Engine& engine);
// A loopback mix for headless runs and tests; nothing and the reason without one.
SoundMixer* installLoopbackSound(Engine& engine, int rate, std::string& error);

}  // namespace rs::engine
