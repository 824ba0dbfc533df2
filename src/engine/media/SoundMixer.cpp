#include "engine/media/SoundMixer.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "core/render.h"
#include "engine/media/Audio.h"
#include "engine/media/WavFile.h"
#include "engine/render/Render.h"
#include "engine/world/JsonText.h"

namespace rs::engine {

namespace {

// The most the voices' summed peaks may come to, a little under full scale: the mix as a
// whole is lowered when more would play at once, so coinciding clips never clip.
constexpr float kCeiling = 0.9f;

// A voice's loudness from the distance model the sources are given (inverse distance,
// clamped), computed here too for the headroom.
float distanceGain(float d, float reference, float rolloff, float max) {
    d = std::clamp(d, reference, std::max(reference, max));
    return reference / (reference + rolloff * (d - reference));
}

}  // namespace

SoundMixer::SoundMixer(Engine& engine, std::unique_ptr<SoundOutput> output)
    : engine_(engine), output_(std::move(output)) {
    output_->makeCurrent();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    if (auto* audio = engine_.module<AudioModule>()) audio->attachMixer(true);
}

SoundMixer::~SoundMixer() {
    output_->makeCurrent();
    for (Voice& v : voices_) drop(v);
    for (auto& [name, c] : clips_) alDeleteBuffers(1, &c.buffer);
    if (auto* audio = engine_.module<AudioModule>()) audio->attachMixer(false);
}

const SoundMixer::Clip* SoundMixer::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
    if (failed_.count(name)) return nullptr;
    auto fail = [&](const std::string& why) {
        failed_.insert(name);
        engine_.log().write(Log::Level::Warning, "audio: clip '" + name + "': " + why);
        return nullptr;
    };
    AudioModule* audio = engine_.module<AudioModule>();
    std::string error;
    auto file = audio ? audio->clipFile(name, error) : std::nullopt;
    if (!file) return fail(error);
    std::string bytes;
    if (!readFile(*file, bytes)) return fail(file->string() + ": cannot read the sound clip");
    auto wav = decodeWav(bytes, error);
    if (!wav) return fail(file->string() + ": " + error);
    Clip c{0, wav->peak};
    alGetError();
    alGenBuffers(1, &c.buffer);
    alBufferData(c.buffer, wav->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 wav->samples.data(), static_cast<ALsizei>(wav->samples.size() * sizeof(int16_t)),
                 wav->rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &c.buffer);
        return fail(file->string() + ": the sound device takes no buffer of it");
    }
    return &clips_.emplace(name, c).first->second;
}

void SoundMixer::start(const SoundStart& s) {
    if (s.clip.empty() || !s.source) return;  // a silent clip by the scene's choice
    const Clip* c = clip(s.clip);
    if (!c) return;
    // A source that starts again restarts its clip rather than layering it.
    for (Voice& v : voices_)
        if (!v.leaving && v.source.get() == s.source.get()) drop(v);
    std::erase_if(voices_, [](const Voice& v) { return v.al == 0; });
    const SoundSource& src = *s.source;
    Voice v;
    v.source = s.source;
    v.clip = c;
    v.volume = std::clamp(s.volume, 0.0f, 1.0f);
    v.bus = src.bus;
    v.spatial = src.spatial;
    v.unscaled = src.unscaled;
    v.referenceDistance = src.referenceDistance;
    v.rolloff = src.rolloff;
    v.maxDistance = src.maxDistance;
    v.fade = src.fade;
    v.fadeGain = v.fade > 0 ? 0.0f : 1.0f;
    alGetError();
    alGenSources(1, &v.al);
    if (alGetError() != AL_NO_ERROR) return;  // out of voices: this one is not heard
    alSourcei(v.al, AL_BUFFER, static_cast<ALint>(c->buffer));
    alSourcei(v.al, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    alSourcei(v.al, AL_SOURCE_RELATIVE, AL_TRUE);  // placed relative to the camera here
    alSourcef(v.al, AL_REFERENCE_DISTANCE, v.referenceDistance);
    alSourcef(v.al, AL_ROLLOFF_FACTOR, v.spatial ? v.rolloff : 0.0f);
    alSourcef(v.al, AL_MAX_DISTANCE, v.maxDistance);
    alSourcef(v.al, AL_GAIN, 0.0f);  // set with the others below, before anything is heard
    voices_.push_back(v);
}

void SoundMixer::drop(Voice& v) {
    if (!v.al) return;
    alSourceStop(v.al);
    alDeleteSources(1, &v.al);
    v.al = 0;
}

// Voices whose clip ended, or whose source stopped and whose fade-out is over.
void SoundMixer::retire(float scaledSeconds, float unscaledSeconds) {
    for (Voice& v : voices_) {
        if (!v.leaving && (!v.source || !v.source->isPlaying())) v.leaving = true;
        if (v.fade > 0) {
            float step = (v.unscaled ? unscaledSeconds : scaledSeconds) / v.fade;
            v.fadeGain = std::clamp(v.fadeGain + (v.leaving ? -step : step), 0.0f, 1.0f);
        }
        ALint state = AL_PLAYING;
        alGetSourcei(v.al, AL_SOURCE_STATE, &state);
        bool over = state == AL_STOPPED || (v.leaving && (v.fade <= 0 || v.fadeGain <= 0));
        if (over) drop(v);
    }
    std::erase_if(voices_, [](const Voice& v) { return v.al == 0; });
}

// Where each spatial voice is heard from: its object seen from the main camera, in OpenAL's
// axes (x right, y up, z towards the listener), whatever the handedness of the world's own.
// A voice whose object is gone stays where it was last heard.
void SoundMixer::place() {
    Vec3 at{}, right = Vec3::right(), up = Vec3::up(), ahead = Vec3::forward();
    if (auto* render = engine_.module<RenderModule>())
        if (Camera* camera = render->mainCamera()) {
            const Object& o = camera->object();
            at = o.position();
            right = o.right();
            up = o.up();
            ahead = o.forward();
        }
    for (Voice& v : voices_) {
        if (!v.spatial) continue;
        if (v.source) {
            Vec3 d = v.source->object().position() - at;
            v.place = {dot(d, right), dot(d, up), -dot(d, ahead)};
        }
        alSource3f(v.al, AL_POSITION, v.place.x, v.place.y, v.place.z);
    }
}

void SoundMixer::setGains() {
    MixVolumes mix;
    if (auto* audio = engine_.module<AudioModule>()) mix = audio->volumes();
    float peaks = 0;
    for (const Voice& v : voices_) {
        float gain = v.volume * v.fadeGain * (v.bus == SoundBus::Music ? mix.music : mix.effects);
        alSourcef(v.al, AL_GAIN, gain);
        float heard = v.spatial ? distanceGain(v.place.length(), v.referenceDistance, v.rolloff,
                                               v.maxDistance)
                                : 1.0f;
        peaks += v.clip->peak * gain * heard;
    }
    float listener = mix.master;
    if (peaks * listener > kCeiling) listener = kCeiling / peaks;
    alListenerf(AL_GAIN, listener);
}

void SoundMixer::hold(bool held) {
    for (Voice& v : voices_) {
        const bool wait = held && !v.unscaled;
        ALint state = AL_INITIAL;
        alGetSourcei(v.al, AL_SOURCE_STATE, &state);
        if (wait && state == AL_PLAYING) alSourcePause(v.al);
        // New voices wait in their initial state while the game is paused.
        if (!wait && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(v.al);
    }
    held_ = held;
}

// The mix of exactly the frame just played: the frames due by the end of its wall time.
void SoundMixer::render() {
    auto due = static_cast<long long>(std::llround(engine_.clock().unscaledTime * output_->rate()));
    if (due <= renderedFrames_) return;
    output_->render(static_cast<int>(due - renderedFrames_), rendered_);
    renderedFrames_ = due;
}

void SoundMixer::endOfFrame() {
    output_->makeCurrent();
    const bool held = engine_.clock().scale <= 0;
    // The frame's starts, taken after the scene loads and the GUI pass started theirs.
    if (auto* audio = engine_.module<AudioModule>())
        for (const SoundStart& s : audio->takeStarted()) start(s);
    const float real = engine_.clock().unscaledDelta;
    retire(held ? 0.0f : real, real);
    place();
    setGains();
    hold(held);
    if (output_->loopback()) render();
}

void installSoundDevice(Engine& engine) {
    std::string error;
    auto output = SoundOutput::openDevice(engine.log(), !engine.options().echoInfo, error);
    if (!output) {
        engine.log().write(Log::Level::Warning, error);
        return;
    }
    engine.addModule(std::make_unique<SoundMixer>(engine, std::move(output)));
}

SoundMixer* installLoopbackSound(Engine& engine, int rate, std::string& error) {
    auto output = SoundOutput::openLoopback(rate, error);
    if (!output) return nullptr;
    return &engine.addModule(std::make_unique<SoundMixer>(engine, std::move(output)));
}

}  // namespace rs::engine
