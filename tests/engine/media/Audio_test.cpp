// Sound sources in a real engine: clip lengths from WAV headers, timing in scaled game time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/audio.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/media/Audio.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// A mono 16-bit PCM WAV of `samples` samples at 8000 Hz.
std::string wav(uint32_t samples) {
    // Little-endian bytes, lowest first, as WAV wants them: 8000 is 0x1F40 and becomes 40 1F 00
    // 00.
    auto u32 = [](uint32_t v) {
        return std::string{char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v & 255), char(v >> 8)}; };
    // Two bytes a sample, so 8000 samples make 16000 bytes, one second.
    uint32_t data = samples * 2;
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    std::string out = "RIFF" + u32(36 + data) + "WAVE";
    out += "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16);
    out += "data" + u32(data) + std::string(data, '\0');
    return out;
}

class AudioTest : public ::testing::Test {
protected:
    // Writes the clips first, then loads a scene naming them. Clip names are paths under sounds/
    // without the extension; Step has no clip and gives its length directly.
    void SetUp() override {
        t.writeAsset("sounds/Weapons/Shot.wav", wav(8000));  // 1 s
        // Opens like a WAV file, but no format or data chunk follows.
        t.writeAsset("sounds/Broken.wav", "RIFF....WAVEjunk");
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
            {"name": "Gun", "components": [{"type": "SoundSource", "clip": "Weapons/Shot"}]},
            {"name": "Step", "components": [{"type": "SoundSource", "clipLength": 0.5, "loop": true}]},
            {"name": "Bad", "components": [{"type": "SoundSource", "clip": "Broken"}]},
            {"name": "Gone", "components": [{"type": "SoundSource", "clip": "../scenes/S"}]}]})"));
        shot = findObject("Gun")->component<SoundSource>();
        step = findObject("Step")->component<SoundSource>();
    }
    test::TestEngine t;
    // Borrowed from the scene's objects and valid only while those exist.
    SoundSource* shot = nullptr;
    SoundSource* step = nullptr;
};

TEST_F(AudioTest, PlaysForExactlyTheClipLengthInScaledTime) {
    EXPECT_FLOAT_EQ(shot->clipLength, 1.0f) << "length from the WAV header";
    EXPECT_FALSE(shot->isPlaying());
    shot->play();
    EXPECT_TRUE(shot->isPlaying());
    // 59/60 s is just short of the clip's second, so the next frame decides whether the end is
    // exact.
    t.frames(59);
    EXPECT_TRUE(shot->isPlaying());
    t.frames(1);
    EXPECT_FALSE(shot->isPlaying()) << "60 frames of 1/60 s are the whole second";

    shot->play();
    t.frames(30);
    setTimeScale(0);
    // Five seconds of frames at scale 0 add nothing; the sound stays at the 0.5 s reached before,
    // and 30 more frames finish it.
    t.frames(300);
    EXPECT_TRUE(shot->isPlaying()) << "a paused game holds its sounds";
    EXPECT_NEAR(shot->time(), 0.5f, 1e-4f);
    setTimeScale(1);
    t.frames(30);
    EXPECT_FALSE(shot->isPlaying());
}

TEST_F(AudioTest, PlayRestartsStopEndsAndLoopingGoesOn) {
    shot->play();
    t.frames(45);
    shot->play();
    // 90 frames in all, longer than the one-second clip, but only 45 since the restart.
    t.frames(45);
    EXPECT_TRUE(shot->isPlaying()) << "restarted from the beginning";
    shot->stop();
    EXPECT_FALSE(shot->isPlaying());

    step->play();
    t.frames(100);
    EXPECT_TRUE(step->isPlaying());
    // 100 frames are 1.667 s; three whole rounds of 0.5 s are taken off, which leaves about 0.167
    // s into the fourth.
    EXPECT_NEAR(step->time(), 100.0f / 60.0f - 1.5f, 1e-3f);
    step->object().setActive(false);
    step->object().setActive(true);
    EXPECT_FALSE(step->isPlaying()) << "deactivating the object stops its sound";
}

TEST_F(AudioTest, StartedSoundsAreListedForTheDeviceForOneFrame) {
    auto* audio = t.engine().module<engine::AudioModule>();
    shot->volume = 0.25f;
    shot->play();
    // Listed by play() itself, before any frame runs; the next frame empties the list. The size is
    // asserted first because the lines below index into it.
    ASSERT_EQ(audio->startedThisFrame().size(), 1u);
    EXPECT_EQ(audio->startedThisFrame()[0].clip, "Weapons/Shot");
    EXPECT_FLOAT_EQ(audio->startedThisFrame()[0].volume, 0.25f);
    t.frames(1);
    EXPECT_TRUE(audio->startedThisFrame().empty());
}

TEST_F(AudioTest, BadClipsAreOneLineErrorsNamingTheFile) {
    bool broken = false, refused = false;
    // The lines were logged while SetUp loaded the scene, so no frame has to run first.
    for (auto& line : t.engine().log().lines()) {
        broken |= line.text.find(
                      "Broken.wav: WAV file without a format and a data chunk "
                      "(SoundSource on object 'Bad')") != std::string::npos;
        refused |= line.text.find("'../scenes/S' leaves") != std::string::npos;
    }
    EXPECT_TRUE(broken);
    EXPECT_TRUE(refused);
    auto* bad = findObject("Bad")->component<SoundSource>();
    bad->play();
    EXPECT_FALSE(bad->isPlaying()) << "a clip of no length plays for no time";
}

// Volumes are clamped to 0..1 one by one, and a value that is not a number leaves its own volume
// alone.
TEST(AudioGains, TheMixerTakesTheVolumesItIsGivenWithinZeroAndOne) {
    test::TestEngine t;
    auto* audio = t.engine().module<engine::AudioModule>();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->volumes(), (engine::MixVolumes{1, 1, 0.7f}))
        << "the untouched settings until the game says";
    // The rows share one engine and their order matters: the third keeps master 0 and music 1 from
    // the second.
    struct Case {
        const char* name;
        float master, effects, music;
        engine::MixVolumes kept;
    } cases[] = {
        {"within the range", 0.5f, 0.25f, 0.7f, {0.5f, 0.25f, 0.7f}},
        {"below and above it", -1, 2, 1, {0, 1, 1}},
        {"not a number keeps what was", std::nanf(""), 0.5f, std::nanf(""), {0, 0.5f, 1}},
        {"silence", 0, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        audio::setVolumes(c.master, c.effects, c.music);
        EXPECT_EQ(audio->volumes(), c.kept) << c.name;
    }
}

}  // namespace
}  // namespace rs
