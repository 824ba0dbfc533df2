// The sound source component's side of the contract in core/audio.h.
#include "core/audio.h"

#include <cmath>

#include "core/log.h"
#include "core/time.h"
#include "engine/media/Audio.h"

namespace rs {

namespace {
engine::AudioModule* audioModule() {
    return engine::Engine::exists() ? engine::Engine::current().module<engine::AudioModule>()
                                    : nullptr;
}
// Game time is a sum of frame lengths; a clip of one second must end after 60 frames of
// 1/60 s, not 61.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void SoundSource::onCreated() {
    if (clip.empty()) return;
    engine::AudioModule* m = audioModule();
    if (!m) return;
    std::string error;
    if (auto length = m->clipLength(clip, error))
        clipLength = *length;
    else
        logError(error + " (SoundSource on object '" + object().name + "')");
}

void SoundSource::onEnabled() {
    if (playOnEnable) play();
}

void SoundSource::onDisabled() {
    stop();
}

double SoundSource::now() const {
    return unscaled ? unscaledTime() : gameTime();
}

void SoundSource::play() {
    startedAt_ = now();
    playing_ = true;
    if (engine::AudioModule* m = audioModule()) m->started(*this);
}

void SoundSource::stop() {
    playing_ = false;
}

bool SoundSource::isPlaying() const {
    return playing_ && (loop || now() - startedAt_ + kTimeSlack < clipLength);
}

namespace audio {
void setVolumes(float master, float effects, float music) {
    if (engine::AudioModule* m = audioModule()) m->setVolumes({master, effects, music});
}
}  // namespace audio

float SoundSource::time() const {
    if (!isPlaying()) return 0;
    double t = now() - startedAt_;
    if (loop && clipLength > 0) t = std::fmod(t, static_cast<double>(clipLength));
    return static_cast<float>(t);
}

}  // namespace rs
