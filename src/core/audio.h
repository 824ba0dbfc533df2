#pragma once
// Sound sources. A clip is a WAV file under assets/sounds named without its extension
// ("Weapons/Shot"); its length comes from the file's header. Scene data may instead leave the
// clip empty and give a length: a silent clip of that many seconds. A source plays for
// exactly the clip's length in scaled game time (a paused game holds its sounds), unless it
// loops or plays `unscaled`: on the real clock, so a tap on a paused game's panel clicks at once.
// The mix places a spatial source at its object, heard from the main camera, quieter with distance
// by the inverse-distance model clamped to [referenceDistance, maxDistance]; a flat one (UI, HUD)
// is heard in the middle at its own volume. Headless, sources are silent but timed the same.
// docs/SOUND.md lists the fields and their defaults.
#include <string>

#include "core/enums.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

// Which live volume a sound follows, under the master volume.
RS_ENUM(SoundBus, Effects, Music);

namespace audio {
// Live mixer gains, each 0..1; sounds on the music bus take music, all others effects, both under
// master.
void setVolumes(float master, float effects, float music);
}  // namespace audio

class SoundSource : public Component {
public:
    std::string clip;      // path under assets/sounds without ".wav"; empty: silent clip
    float clipLength = 0;  // seconds; replaced by the WAV's own length when `clip` is set
    float volume = 1;      // 0 to 1
    bool loop = false;
    bool playOnEnable = false;  // starts whenever the source becomes active
    bool spatial = true;        // false: heard in the middle at full volume wherever it is
    SoundBus bus = SoundBus::Effects;
    float referenceDistance = 2;  // metres within which the sound is at its full volume
    float rolloff = 1;            // how fast it falls beyond; 0: never quieter
    float maxDistance = 100;      // metres beyond which it gets no quieter
    float fade = 0;               // seconds of fading in at its start and out once it stops
    bool unscaled = false;        // true: starts, plays and ends in real time, paused or not

    static void fields(FieldList<SoundSource>& f) {
        RS_FIELD(f, clip);
        RS_FIELD(f, clipLength);
        RS_FIELD(f, volume);
        RS_FIELD(f, loop);
        RS_FIELD(f, playOnEnable);
        RS_FIELD(f, spatial);
        RS_FIELD(f, bus);
        RS_FIELD(f, referenceDistance, Within{0.01f, 10000.0f});
        RS_FIELD(f, rolloff, Within{0.0f, 100.0f});
        RS_FIELD(f, maxDistance, Within{0.01f, 100000.0f});
        RS_FIELD(f, fade, Within{0.0f, 60.0f});
        RS_FIELD(f, unscaled);
        f.operation("Play", &SoundSource::play);
        f.operation("Stop", &SoundSource::stop);
    }

    // From the start of the clip, also when it is playing already.
    void play();
    void stop();
    bool isPlaying() const;
    float time() const;  // seconds into the clip while playing, 0 otherwise

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    double now() const;     // on the clock this source plays by
    double startedAt_ = 0;  // that clock's time of the last play()
    bool playing_ = false;
};

}  // namespace rs
