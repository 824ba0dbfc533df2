#pragma once
// Sound sources. A clip is a WAV file under assets/sounds named without its extension
// ("Weapons/Shot"); its length comes from the file's header. Scene data may instead leave the
// clip empty and give a length: a silent clip of that many seconds. A source plays for
// exactly the clip's length in scaled game time (a paused game holds its sounds), unless it
// loops. The device output belongs to the presentation layer, which reads the audio module;
// headless, sources are silent but timed the same.
#include <string>

#include "core/fields.h"
#include "core/object.h"

namespace rs {

class SoundSource : public Component {
public:
    std::string clip;      // path under assets/sounds without ".wav"; empty: silent clip
    float clipLength = 0;  // seconds; replaced by the WAV's own length when `clip` is set
    float volume = 1;      // 0 to 1
    bool loop = false;
    bool playOnEnable = false;  // starts whenever the source becomes active

    static void fields(FieldList<SoundSource>& f) {
        RS_FIELD(f, clip);
        RS_FIELD(f, clipLength);
        RS_FIELD(f, volume);
        RS_FIELD(f, loop);
        RS_FIELD(f, playOnEnable);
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
    double startedAt_ = 0;  // game time of the last play()
    bool playing_ = false;
};

namespace audio {
// Live mixer gains, each 0..1; sounds on the music bus take music, all others effects, both under
// master.
void setVolumes(float master, float effects, float music);
}  // namespace audio

}  // namespace rs
