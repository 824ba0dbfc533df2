#include "engine/media/Audio.h"

#include <cstdint>

#include "engine/world/SceneLoader.h"

namespace rs::engine {

namespace {
uint32_t le32(std::string_view b, std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
}  // namespace

std::optional<float> wavLength(std::string_view b, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a WAV file";
        return std::nullopt;
    }
    uint32_t byteRate = 0;
    // Chunks follow the 12-byte header, each padded to an even size.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::string_view id = b.substr(at, 4);
        uint32_t size = le32(b, at + 4);
        if (id == "fmt ") {
            if (size < 16 || at + 8 + 16 > b.size()) break;
            byteRate = le32(b, at + 8 + 8);
        } else if (id == "data") {
            if (byteRate == 0) break;
            // A file cut short still plays what it holds.
            std::size_t have = std::min<std::size_t>(size, b.size() - at - 8);
            return static_cast<float>(static_cast<double>(have) / byteRate);
        }
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    error = "WAV file without a format and a data chunk";
    return std::nullopt;
}

AudioModule::AudioModule(Engine& engine) : files_(engine, engine.options().assetsDir / "sounds") {}

std::optional<float> AudioModule::clipLength(std::string_view clip, std::string& error) {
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

void AudioModule::started(SoundSource& source) {
    started_.push_back({Ref<SoundSource>(&source), source.clip, source.volume, source.loop});
}

void AudioModule::setGains(MixerGains g) {
    auto unit = [](float v) { return v > 1 ? 1.0f : (v >= 0 ? v : 0.0f); };
    gains_ = {unit(g.master), unit(g.effects), unit(g.music)};
}

void installAudio(Engine& engine) {
    engine.addModule(std::make_unique<AudioModule>(engine));
    RS_REGISTER(engine.registry(), SoundSource);
}

}  // namespace rs::engine

namespace rs::audio {

void setVolumes(float master, float effects, float music) {
    using engine::Engine;
    if (!Engine::exists()) return;
    if (auto* m = Engine::current().module<engine::AudioModule>())
        m->setGains({master, effects, music});
}

}  // namespace rs::audio
