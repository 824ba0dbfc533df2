/*
 * Works out how long WAV clips last, collects the sounds started in a frame and keeps the mix
 * volumes. Lengths are cached by clip name; starts pile up in started_ until takeStarted hands
 * them over or the frame's end drops them. A failed lookup returns an empty result with the reason
 * in error.
 */
#include "engine/media/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/media/WavFile.h"
#include "engine/world/SceneLoader.h"

namespace rs::engine {

std::optional<float> wavLength(std::string_view b, std::string& error) {
    auto chunks = wavChunks(b, error);
    if (!chunks) return std::nullopt;
    // Goes through unsigned char so that bytes of 128 and up do not turn negative before they are
    // shifted.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(chunks->format[i]); };
    // Bytes a second, whatever the encoding, so a clip the device cannot play still times right.
    uint32_t byteRate =
        byte(8) | byte(9) << 8 | byte(10) << 16 | static_cast<uint32_t>(byte(11)) << 24;
    if (byteRate == 0) {
        error = "WAV file without a format and a data chunk";
        return std::nullopt;
    }
    // For example, 176400 bytes of data at 88200 bytes a second last 2 seconds.
    return static_cast<float>(static_cast<double>(chunks->data.size()) / byteRate);
}

AudioModule::AudioModule(Engine& engine) : files_(engine, engine.options().assetsDir / "sounds") {}

std::optional<float> AudioModule::clipLength(std::string_view clip, std::string& error) {
    // Only successes are cached, so a clip that failed is resolved and read again on the next
    // call.
    if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
    auto file = files_.resolve(clip, ".wav", error);
    if (!file) return std::nullopt;
    std::string bytes;
    if (!readFile(*file, bytes)) {
        error = file->string() + ": cannot read the sound clip";
        return std::nullopt;
    }
    std::string why;
    auto length = wavLength(bytes, why);
    if (!length) {
        error = file->string() + ": " + why;
        return std::nullopt;
    }
    lengths_[std::string(clip)] = *length;
    return length;
}

std::optional<std::filesystem::path> AudioModule::clipFile(std::string_view clip,
                                                           std::string& error) {
    return files_.resolve(clip, ".wav", error);
}

std::vector<SoundStart> AudioModule::takeStarted() {
    return std::exchange(started_, {});
}

namespace {
// A value that is not a number keeps the volume it would have replaced.
float unitOr(float v, float keep) {
    // 1.5 becomes 1 and -0.2 becomes 0, while NaN and both infinities give keep.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : keep;
}
}  // namespace

void AudioModule::setVolumes(MixVolumes v) {
    volumes_ = {unitOr(v.master, volumes_.master), unitOr(v.effects, volumes_.effects),
                unitOr(v.music, volumes_.music)};
}

void AudioModule::started(SoundSource& source) {
    // Clip, volume and loop are copied now, so changing the source later does not alter a start
    // already queued.
    started_.push_back({Ref<SoundSource>(&source), source.clip, source.volume, source.loop});
}

void installAudio(Engine& engine) {
    engine.addModule(std::make_unique<AudioModule>(engine));
    RS_REGISTER(engine.registry(), SoundSource);
}

}  // namespace rs::engine
