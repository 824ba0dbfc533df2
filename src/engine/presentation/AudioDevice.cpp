/*
 * Turns the sounds started in a frame into voices that an SDL callback mixes on its own thread.
 * update() runs on the game side: it starts voices, drops finished ones, then hands over gain and
 * hold. voices_, gain_ and held_ are shared with mix(), so they change only under the device lock,
 * while sources_, clips_ and failed_ stay on the game side. A voice and its source are paired by
 * id.
 */
#include "engine/presentation/AudioDevice.h"

#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "engine/media/Audio.h"

namespace rs::engine {

namespace {

constexpr int kChannels = 2;

// Clip names come from scene data: keep them inside the sounds folder.
bool safeClipName(const std::string& name) {
    std::filesystem::path p(name);
    if (name.empty() || p.is_absolute()) return false;
    // Compares whole path components, so "../x" is refused while "a..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(std::filesystem::path soundsDir,
                                               std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio: no sound output (") + SDL_GetError() + "); playing silent";
        return nullptr;
    }
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->soundsDir_ = std::move(soundsDir);
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &AudioDevice::mix;
    // The callback keeps this raw pointer; the object stays at one heap address when the
    // unique_ptr is returned.
    want.userdata = d.get();
    // With no allowed changes (the last 0), SDL converts for the hardware itself, so mix() can
    // count on stereo floats.
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &d->output_, 0);
    if (!d->device_) {
        error = std::string("audio: cannot open the sound output (") + SDL_GetError() +
                "); playing silent";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(d->device_, 0);
    return d;
}

// Closing the device ends the callback before the voices and clips it reads are destroyed.
AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL holds the device lock during this call. A buffer of 8192 bytes is 2048 floats, or 1024
// stereo frames. Held voices return after the zero fill, so they are silent and keep their
// positions.
void AudioDevice::mix(void* self, Uint8* stream, int bytes) {
    auto& d = *static_cast<AudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    std::size_t count = static_cast<std::size_t>(bytes) / sizeof(float);
    std::fill_n(out, count, 0.0f);
    if (d.held_) return;
    for (Voice& v : d.voices_) {
        const auto& s = v.clip->samples;
        for (std::size_t i = 0; i < count && !s.empty(); ++i) {
            if (v.position >= s.size()) {
                // A finished one-shot stays in the list, adding nothing, until stopFinished()
                // removes it.
                if (!v.loop) break;
                v.position = 0;
            }
            out[i] += s[v.position++] * v.volume * d.gain_;
        }
    }
    // Clamped only after every voice is summed: 0.8 + 0.7 gives 1.5 and goes out as 1.
    for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Loads a clip once and converts it to the device's format, so mix() only has to add samples. Both
// outcomes are remembered by name, so a bad clip is not read again.
std::shared_ptr<const AudioDevice::Clip> AudioDevice::clip(Engine& engine,
                                                           const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (failed_.count(name)) return nullptr;
    auto fail = [&](const std::string& why) {
        failed_.insert(name);
        engine.log().write(Log::Level::Warning, "audio: clip '" + name + "': " + why);
        return nullptr;
    };
    if (!safeClipName(name)) return fail("not a path under assets/sounds");
    std::filesystem::path file = soundsDir_ / (name + ".wav");
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &wav, &buffer, &length)) return fail(SDL_GetError());
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, kChannels,
                          output_.freq) < 0) {
        SDL_FreeWAV(buffer);
        return fail(SDL_GetError());
    }
    // SDL converts in place, so the buffer needs room for the largest stage. A 1000-byte 16-bit
    // mono clip at the device rate grows to 1000 floats, 4000 bytes.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * std::max(1, cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return fail(SDL_GetError());
    auto c = std::make_shared<Clip>();
    std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    c->samples.resize(bytes / sizeof(float));
    std::memcpy(c->samples.data(), work.data(), c->samples.size() * sizeof(float));
    clips_.emplace(name, c);
    return c;
}

void AudioDevice::start(Ref<SoundSource> source, std::shared_ptr<const Clip> c, float volume,
                        bool loop) {
    Voice v{nextId_++, std::move(c), 0, std::clamp(volume, 0.0f, 1.0f), loop};
    // A source that starts again restarts its clip rather than layering it.
    for (auto it = sources_.begin(); it != sources_.end();)
        it = it->second.get() == source.get() ? sources_.erase(it) : std::next(it);
    // Registered before the sweep below, which drops each voice whose id has no entry here.
    sources_.emplace(v.id, std::move(source));
    SDL_LockAudioDevice(device_);
    std::erase_if(voices_, [&](const Voice& old) { return !sources_.count(old.id); });
    // push_back may reallocate the vector mix() walks, hence the lock.
    voices_.push_back(std::move(v));
    SDL_UnlockAudioDevice(device_);
}

// Takes the lock because mix() advances the positions read here. Voice and source entry go
// together, and a looping voice ends only through its source.
void AudioDevice::stopFinished() {
    SDL_LockAudioDevice(device_);
    std::erase_if(voices_, [&](const Voice& v) {
        auto it = sources_.find(v.id);
        bool over = it == sources_.end() || !it->second || !it->second->isPlaying() ||
                    (!v.loop && v.position >= v.clip->samples.size());
        if (over && it != sources_.end()) sources_.erase(it);
        return over;
    });
    SDL_UnlockAudioDevice(device_);
}

void AudioDevice::update(Engine& engine) {
    if (AudioModule* audio = engine.module<AudioModule>())
        for (const SoundStart& s : audio->startedThisFrame()) {
            if (s.clip.empty() || !s.source) continue;  // a silent clip by the scene's choice
            if (auto c = clip(engine, s.clip)) start(s.source, std::move(c), s.volume, s.loop);
        }
    stopFinished();
    float gain = 1;
    if (AudioModule* audio = engine.module<AudioModule>())
        gain = audio->gains().master * audio->gains().effects;
    // Only this thread writes gain_, so it can be compared without the lock.
    if (gain != gain_) {
        SDL_LockAudioDevice(device_);
        gain_ = gain;
        SDL_UnlockAudioDevice(device_);
    }
    bool hold = engine.clock().scale <= 0;
    if (hold != held_) {
        SDL_LockAudioDevice(device_);
        held_ = hold;
        SDL_UnlockAudioDevice(device_);
    }
}

int AudioDevice::voiceCount() const {
    return static_cast<int>(sources_.size());
}

}  // namespace rs::engine
