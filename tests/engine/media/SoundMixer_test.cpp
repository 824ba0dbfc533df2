// The mix on a real OpenAL Soft, rendered through its loopback device for exactly the frames
// the engine played: where a sound is heard from, how distance lowers it, that coinciding
// sounds never clip, that a paused game is silent but for taps on its panels, and the live
// volumes of the two buses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/media/SoundMixer.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Used for both the clips and the loopback device. At 60 frames a second it makes 367.5 samples a
// frame, so the mixer has to carry the half over.
constexpr int kRate = 22050;

// A mono 16-bit WAV of a steady tone at `peak` of full scale.
std::string toneWav(float seconds, float peak = 0.8f, float hz = 440) {
    auto u32 = [](uint32_t v) {
        return std::string{char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v & 255), char(v >> 8)}; };
    // Cuts off a part sample: 0.25 s is 5512.5 and becomes 5512.
    auto frames = static_cast<uint32_t>(seconds * kRate);
    std::string out = "RIFF" + u32(36 + frames * 2) + "WAVE";
    out += "fmt " + u32(16) + u16(1) + u16(1) + u32(kRate) + u32(kRate * 2) + u16(2) + u16(16);
    out += "data" + u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        double s = peak * std::sin(2 * 3.14159265358979 * hz * i / kRate);
        // Goes through int16_t first so that negative samples keep their two's complement bits
        // when split into bytes.
        out += u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
    }
    return out;
}

// Left and right are root mean square levels; peak is the largest absolute sample on either side.
struct Levels {
    float left = 0, right = 0, peak = 0;
};

// Takes interleaved samples, left first. Squares are summed per side, averaged and rooted, so the
// result doesn't depend on how long the stretch is.
Levels levels(const std::vector<float>& stereo) {
    double l = 0, r = 0;
    Levels out;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        l += stereo[i] * stereo[i];
        r += stereo[i + 1] * stereo[i + 1];
        out.peak = std::max({out.peak, std::abs(stereo[i]), std::abs(stereo[i + 1])});
    }
    // At least 1, so an empty mix gives levels of 0 instead of dividing by zero.
    double frames = std::max<double>(1, static_cast<double>(stereo.size() / 2));
    out.left = static_cast<float>(std::sqrt(l / frames));
    out.right = static_cast<float>(std::sqrt(r / frames));
    return out;
}

// The listener faces +z from the origin, so its left is -x.
class SoundMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.writeAsset("sounds/Tone.wav", toneWav(2.0f));
        t.writeAsset("sounds/Short.wav", toneWav(0.25f));
        t.writeAsset("sounds/Broken.wav", "RIFF....WAVEjunk");
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
            {"name": "Shot", "components": [{"type": "SoundSource", "clip": "Tone"}]},
            {"name": "Step", "components": [{"type": "SoundSource", "clip": "Short"}]},
            {"name": "Tap", "position": [-30, 0, 0],
             "components": [{"type": "SoundSource", "clip": "Tone", "spatial": false}]},
            {"name": "Music", "components": [{"type": "SoundSource", "clip": "Tone",
              "loop": true, "bus": "Music", "spatial": false, "fade": 0.5}]},
            {"name": "Bad", "components": [{"type": "SoundSource", "clip": "Broken"}]},
            {"name": "PanelTap", "components": [{"type": "SoundSource", "clip": "Short",
              "spatial": false, "unscaled": true}]}]})"));
        std::string error;
        mixer = engine::installLoopbackSound(t.engine(), kRate, error);
        ASSERT_NE(mixer, nullptr) << error;
        // Puts all volumes at full; music starts at 0.7 otherwise and would skew the levels.
        audio::setVolumes(1, 1, 1);
    }
    // Dereferences without a check, so the name must be an object in the scene that has a
    // SoundSource.
    SoundSource& source(const char* name) { return *findObject(name)->component<SoundSource>(); }
    // The mix of the next `frames` frames.
    std::vector<float> play(int frames) {
        // Throws away what earlier frames rendered, so the result holds only the frames asked for.
        mixer->takeRendered();
        t.frames(frames);
        return mixer->takeRendered();
    }

    test::TestEngine t;
    engine::SoundMixer* mixer = nullptr;
};

TEST_F(SoundMixerTest, RendersExactlyTheFramesPlayed) {
    EXPECT_EQ(play(60).size(), static_cast<std::size_t>(kRate) * 2) << "one second, stereo";
    std::size_t more = play(1).size() + play(2).size();
    // 63 frames are 23152.5 samples, rounded to 23153; less the 22050 already taken, 1103 remain,
    // times two for stereo. Rounding each frame by itself would drift from this.
    EXPECT_EQ(more, static_cast<std::size_t>(std::llround(63.0 / 60 * kRate) - kRate) * 2)
        << "three frames more, no sample lost to rounding";
}

TEST_F(SoundMixerTest, ASoundIsHeardFromWhereItsObjectIsSeenFromTheCamera) {
    struct Case {
        const char* name;
        Vec3 at;
        float cameraYaw;  // degrees
        bool louderLeft;
    };
    const Case cases[] = {
        {"5 m to the left", {-5, 0, 0}, 0, true},
        {"5 m to the right", {5, 0, 0}, 0, false},
        {"left of a camera turned round", {5, 0, 0}, 180, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turning the camera by 180 degrees swaps its sides, so the same point at x = 5 is heard
        // on the right in the second case and on the left in the third.
        findObject("Camera")->setRotation(Quat::euler({0, c.cameraYaw, 0}));
        findObject("Shot")->setPosition(c.at);
        source("Shot").play();
        Levels l = levels(play(20));
        source("Shot").stop();
        if (c.louderLeft)
            EXPECT_GT(l.left, 4 * l.right);
        else
            EXPECT_GT(l.right, 4 * l.left);
        // Gives the mixer frames in which to drop the stopped voice before the next case starts.
        t.frames(2);
    }
}

TEST_F(SoundMixerTest, DistanceLowersASoundByTheInverseDistanceModel) {
    // Places the sound straight to the left, so the left level alone tells how distance changed
    // it.
    auto heardAt = [&](float metres) {
        findObject("Shot")->setPosition({-metres, 0, 0});
        source("Shot").play();
        Levels l = levels(play(20));
        source("Shot").stop();
        t.frames(2);
        return l.left;
    };
    float near = heardAt(5), far = heardAt(40);
    // Without a clearly audible near level the ratios below would mean nothing.
    ASSERT_GT(near, 0.05f);
    // Reference distance 2 m, roll-off 1: 2 / 5 at 5 m, 2 / 40 at 40 m.
    EXPECT_NEAR(far / near, (2.0f / 40) / (2.0f / 5), 0.02f);
    // Inside the reference distance the gain stays at 1, against 0.4 at 5 m: a ratio of 2.5, where
    // an unclamped model would give 5.
    EXPECT_NEAR(heardAt(1) / near, 1.0f / 0.4f, 0.1f) << "full volume within 2 m";
}

// Tap stands at x = -30. Treated as spatial it would lean left and fall to 2 / 30, about 0.07 of
// its volume.
TEST_F(SoundMixerTest, AFlatSoundIsInTheMiddleAtItsVolumeWhereverItsObjectIs) {
    source("Tap").play();
    Levels l = levels(play(20));
    EXPECT_NEAR(l.left, l.right, 0.01f);
    EXPECT_GT(l.left, 0.3f) << "30 m away, yet not lowered";
}

TEST_F(SoundMixerTest, TwentyShotsStartedInOneFrameNeverReachFullScale) {
    source("Step").play();
    // The level of a single clip, measured over 10 of its 15 frames and used below as the
    // yardstick.
    float one = levels(play(10)).peak;
    t.frames(20);
    // Twenty tones of peak 0.8 in phase would add up to 16 times full scale if nothing held the
    // mix down.
    for (int i = 0; i < 20; ++i) {
        Object& shot = createObject("Shot " + std::to_string(i));
        auto& s = shot.addComponent<SoundSource>();
        s.clip = "Short";
        // This source is made in code, so the test states the 0.25 s that Short.wav lasts.
        s.clipLength = 0.25f;
        s.play();
    }
    Levels l = levels(play(20));
    EXPECT_LT(l.peak, 1.0f);
    EXPECT_GT(l.peak, one) << "louder than one, in phase as they are";
    // Waits until the shots are over and the mix has settled; the next check would catch a level
    // that stayed lowered.
    t.frames(20);
    source("Step").play();
    EXPECT_NEAR(levels(play(10)).peak, one, 0.01f) << "one clip again at its own level";
}

TEST_F(SoundMixerTest, APausedGameWritesSilenceAndResumesWhereItHeld) {
    source("Music").play();
    source("Tap").play();
    // Half of Tap's two seconds, so it still has sound left when the pause ends.
    t.frames(60);
    setTimeScale(0);
    std::vector<float> paused = play(30);
    EXPECT_EQ(levels(paused).peak, 0.0f);
    source("Step").play();  // a sound started in the pause waits for the game
    EXPECT_EQ(levels(play(10)).peak, 0.0f);
    setTimeScale(1);
    EXPECT_GT(levels(play(10)).peak, 0.1f);
    // Music, Tap and Step. Tap has played 70 of its 120 frames and Step 10 of its 15, so none has
    // ended; had the pause counted as playing time, Step would be gone.
    EXPECT_EQ(mixer->voiceCount(), 3);
}

TEST_F(SoundMixerTest, ATapOnAPausedGameIsHeardAtOnceWhileAWorldSoundWaits) {
    setTimeScale(0);
    // Lets a frame pass at scale 0, so both sounds start in a pause already under way.
    t.frames(1);
    source("PanelTap").play();
    source("Shot").play();  // started in the same paused frame
    EXPECT_GT(levels(play(1)).peak, 0.1f) << "the tap, in the frame it was made";
    // With the frame above, 21 frames or 0.35 s of real time, past the tap's 0.25 s.
    t.frames(20);
    EXPECT_FALSE(source("PanelTap").isPlaying()) << "a quarter-second tap ends on the real clock";
    EXPECT_EQ(levels(play(10)).peak, 0.0f) << "the world sound waits for the game";
    // The waiting world sound keeps its voice though it is silent.
    EXPECT_EQ(mixer->voiceCount(), 1);
    setTimeScale(1);
    EXPECT_GT(levels(play(10)).peak, 0.1f) << "and is heard once it runs again";
}

TEST_F(SoundMixerTest, EachBusFollowsItsOwnVolumeUnderTheMaster) {
    struct Case {
        const char* name;
        float master, effects, music;
        bool effectHeard, musicHeard;
    };
    const Case cases[] = {
        {"effects at 0", 1, 0, 1, false, true},
        {"music at 0", 1, 1, 0, true, false},
        {"master at 0", 0, 1, 1, false, false},
    };
    // Music fades in over 0.5 s by default, and the short stretches below would measure the fade
    // instead of the volume.
    source("Music").fade = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio::setVolumes(c.master, c.effects, c.music);
        source("Tap").play();
        // Turns the level into heard or not heard and compares that with the row, so one check
        // serves both outcomes.
        EXPECT_EQ(levels(play(10)).peak > 0.01f, c.effectHeard);
        source("Tap").stop();
        t.frames(1);
        source("Music").play();
        EXPECT_EQ(levels(play(10)).peak > 0.01f, c.musicHeard);
        source("Music").stop();
        t.frames(1);
    }
    audio::setVolumes(1, 0.5f, 1);
    source("Tap").play();
    float half = levels(play(10)).left;
    // Changed without a new play(), so the doubled level can only come from the voice already
    // sounding.
    audio::setVolumes(1, 1, 1);
    EXPECT_NEAR(levels(play(10)).left / half, 2.0f, 0.1f) << "applied to a playing sound";
}

TEST_F(SoundMixerTest, AVoiceEndsWithItsClipItsStopOrItsObject) {
    source("Step").play();
    t.frames(1);
    EXPECT_EQ(mixer->voiceCount(), 1);
    // 17 frames since the start, about 0.28 s, which is past the clip's 15 frames.
    t.frames(16);
    EXPECT_EQ(mixer->voiceCount(), 0) << "a quarter-second clip";

    source("Shot").play();
    t.frames(1);
    source("Shot").stop();
    t.frames(1);
    EXPECT_EQ(mixer->voiceCount(), 0);

    source("Shot").play();
    source("Shot").play();
    t.frames(1);
    EXPECT_EQ(mixer->voiceCount(), 1) << "a restart does not layer";
    // The two-second tone is far from its end here, so the voice goes because its object did.
    destroyNow(*findObject("Shot"));
    t.frames(1);
    EXPECT_EQ(mixer->voiceCount(), 0);
    EXPECT_EQ(levels(play(5)).peak, 0.0f);
}

// The fade lasts 0.5 s, or 30 frames. Destroying the object starts the fade out instead of cutting
// the sound, so the mixer must carry the voice on without its source.
TEST_F(SoundMixerTest, MusicFadesInAndOutAfterItsObjectGoes) {
    source("Music").play();
    // The first 0.1 s of the fade; by the time steady is measured, 36 frames have passed and it is
    // over.
    float start = levels(play(6)).left;
    t.frames(30);
    float steady = levels(play(10)).left;
    EXPECT_LT(start, steady / 2) << "fading in over half a second";
    destroyNow(*findObject("Music"));
    float leaving = levels(play(12)).left;
    EXPECT_GT(leaving, 0.01f) << "heard on after its scene object went";
    EXPECT_LT(leaving, steady * 0.9f);
    // 42 frames after the object went, 0.7 s, so the fade out is done and the voice must be
    // released.
    t.frames(30);
    EXPECT_EQ(mixer->voiceCount(), 0);
}

TEST_F(SoundMixerTest, AnUnreadableClipIsOneLineOnceAndSilence) {
    // Played three times to show that the failure is remembered: each attempt is silent, but only
    // the first logs a line.
    for (int i = 0; i < 3; ++i) {
        source("Bad").play();
        EXPECT_EQ(levels(play(2)).peak, 0.0f);
    }
    int lines = 0;
    for (const std::string& line : t.engine().log().texts())
        lines += line.find("audio: clip 'Broken'") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(SoundMixerTest, ASoundStartedByASceneLoadIsHeard) {
    // Requested loads are applied at the end of the frame, after the frame's drawing.
    t.writeAsset("scenes/T.json", R"({"objects": [{"name": "Menu music", "components": [
        {"type": "SoundSource", "clip": "Tone", "loop": true, "playOnEnable": true,
         "spatial": false}]}]})");
    scenes::load("T");
    // The load takes effect at the end of this frame, so the object exists afterwards and its
    // sound, started on enable, is heard from the next frame on.
    t.frames(1);
    ASSERT_NE(findObject("Menu music"), nullptr);
    EXPECT_GT(levels(play(10)).peak, 0.1f);
}

}  // namespace
}  // namespace rs
