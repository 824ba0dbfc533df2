#pragma once
// The sound device: plays the WAV clips of the sounds the audio module started, mixed on
// SDL's audio thread. A voice ends with its clip, or when its source stops playing (stop(),
// deactivation, destruction); while the game's time scale is 0 every voice holds, as the
// sources' own clocks do. A clip that cannot be read is one log line, once, and silence.
// Every voice is scaled live by the mixer's master and effects gains: no clip here is music.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "core/audio.h"
#include "core/ref.h"

namespace rs::engine {

class Engine;

class AudioDevice {
public:
    // Opens the default output, or gives nothing and a one-line reason.
    static std::unique_ptr<AudioDevice> open(std::filesystem::path soundsDir, std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void update(Engine& engine);
    int voiceCount() const;

private:
    struct Clip {
        std::vector<float> samples;  // interleaved stereo at the device rate
    };
    struct Voice {
        uint64_t id = 0;
        std::shared_ptr<const Clip> clip;
        std::size_t position = 0;  // in samples
        float volume = 1;
        bool loop = false;
    };

    AudioDevice() = default;
    static void mix(void* self, Uint8* stream, int bytes);
    std::shared_ptr<const Clip> clip(Engine& engine, const std::string& name);
    void start(Ref<SoundSource> source, std::shared_ptr<const Clip> clip, float volume, bool loop);
    void stopFinished();

    std::filesystem::path soundsDir_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec output_{};
    bool held_ = false;
    float gain_ = 1;  // master times effects, read by the audio thread under the device lock
    uint64_t nextId_ = 1;
    std::vector<Voice> voices_;  // shared with the audio thread, under the device lock
    std::map<uint64_t, Ref<SoundSource>> sources_;
    std::map<std::string, std::shared_ptr<const Clip>> clips_;
    std::set<std::string> failed_;
};

}  // namespace rs::engine
