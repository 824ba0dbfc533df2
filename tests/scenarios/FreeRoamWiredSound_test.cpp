// Free roam's world sounds through OpenAL Soft's loopback device, for exactly the frames a
// headless run played: steps sound as the ground under the player, a kit taken chimes once
// though the kit is gone, and a door sounds once for each opening and each closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "character/Health.h"
#include "character/StepSurface.h"
#include "core/animator.h"
#include "core/prefs.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/media/SoundMixer.h"
#include "engine/media/WavFile.h"
#include "engine/world/SceneSwitcher.h"
#include "props/OpenDoor.h"
#include "support/Onsets.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

constexpr int kRate = 22050;

std::vector<float> clipSamples(const test::TestEngine& t, const std::string& clip) {
    std::ifstream in(t.assets() / "sounds" / (clip + ".wav"), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    auto wav = engine::decodeWav(bytes, error);
    EXPECT_TRUE(wav) << clip << ": " << error;
    std::vector<float> out;
    if (wav)
        for (int16_t s : wav->samples) out.push_back(static_cast<float>(s) / 32768.0f);
    return out;
}

// How closely the left channel from `at` seconds (give or take 20 ms) follows `clip`: the best
// normalised correlation, 1 for a scaled copy; 0 where the mix ends before the clip would.
double likeness(const std::vector<float>& stereo, double at, const std::vector<float>& clip) {
    double best = 0;
    long start = std::lround(at * kRate);
    for (long lag = -kRate / 50; lag <= kRate / 50; ++lag) {
        long first = start + lag, end = first + static_cast<long>(clip.size());
        if (first < 0 || end * 2 > static_cast<long>(stereo.size())) continue;
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = 0; i < clip.size(); ++i) {
            long k = (first + static_cast<long>(i)) * 2;
            double x = stereo[static_cast<std::size_t>(k)], y = clip[i];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        if (xx > 0 && yy > 0) best = std::max(best, xy / std::sqrt(xx * yy));
    }
    return best;
}

struct FreeRoamWiredSound : ::testing::Test {
    std::unique_ptr<test::TestEngine> t;
    engine::SoundMixer* mixer = nullptr;

    // Free roam with the music off, so only the world is heard, settled on the ground.
    void start(const std::string& script = R"({"events": []})") {
        t.reset();
        t = std::make_unique<test::TestEngine>(test::TestEngineOptions{3, {}, true});
        prefs::set("MusicVolume", 0);
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow("FreeRoam", error)) << error;
        mixer = engine::installLoopbackSound(t->engine(), kRate, error);
        ASSERT_NE(mixer, nullptr) << error;
        ASSERT_TRUE(t->playScript(script, "script.json", error)) << error;
        t->until(0.5);
        mixer->takeRendered();
    }
};

TEST_F(FreeRoamWiredSound, EachStepSoundsAsTheGroundUnderThePlayer) {
    struct Case {
        const char* ground;  // the kind the open ground is given; empty: as the scene has it
        float x, z;          // where the walk north starts
        const char* heard;
    };
    const Case cases[] = {
        {"", -10, -45, "FreeRoam/StepGrassWalk"},
        {"", 0, -40, "FreeRoam/StepSandWalk"},  // along the town's path
        {"Concrete", -10, -45, "FreeRoam/StepConcreteWalk"},
        {"Sand", -10, -45, "FreeRoam/StepSandWalk"},
        {"Marble", -10, -45, "FreeRoam/StepGrassWalk"},  // a kind with no sounds of its own
    };
    const char* clips[] = {"FreeRoam/StepGrassWalk", "FreeRoam/StepSandWalk",
                           "FreeRoam/StepConcreteWalk"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ground) + " at " + std::to_string(c.x) + ", " +
                     std::to_string(c.z));
        start(R"({"events": [{"at": 1.0, "axis": "Vertical", "value": 1}]})");
        findObject("Player")->setPosition({c.x, 1, c.z});
        if (*c.ground) findObject("Ground")->component<StepSurface>()->ground = c.ground;
        t->until(1.0);
        mixer->takeRendered();
        t->until(3.0);
        std::vector<float> mix = mixer->takeRendered();
        std::vector<double> steps = test::onsets(mix, kRate, 0.1f);
        ASSERT_GE(steps.size(), 3u);
        for (double at : steps) {
            std::string closest;
            double best = -1;
            for (const char* clip : clips) {
                double l = likeness(mix, at, clipSamples(*t, clip));
                if (l > best) best = l, closest = clip;
            }
            EXPECT_EQ(closest, c.heard) << "step at " << at << " s";
            EXPECT_GT(best, 0.6) << "step at " << at << " s";
        }
    }
}

TEST_F(FreeRoamWiredSound, AKitTakenChimesOnceThoughTheKitIsGone) {
    start();
    Object* player = findObject("Player");
    player->component<Health>()->health = 50;
    t->until(1.0);
    mixer->takeRendered();
    Object* kit = findObject("FirstAidKit 1");
    kit->setPosition(player->position());
    t->until(2.5);
    EXPECT_EQ(findObject("FirstAidKit 1"), nullptr) << "taken";
    std::vector<float> mix = mixer->takeRendered();
    std::vector<double> heard = test::onsets(mix, kRate, 0.1f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_GT(likeness(mix, heard[0], clipSamples(*t, "Props/PickupKit")), 0.9);
}

TEST_F(FreeRoamWiredSound, ADoorSoundsOnceForEachOpeningAndEachClosing) {
    start();
    // In front of the door, which hears only the test: enemies that come for the player may
    // push them into its trigger.
    findObject("Player")->setPosition({-9, 1, 7});
    Object* house = findObject("HouseADoor");
    house->component<OpenDoor>()->setEnabled(false);
    t->until(1.5);
    mixer->takeRendered();
    Animator* door = house->component<Animator>();
    // Enemies nearby may be heard too: only what sounds like a door counts.
    struct Step {
        const char* trigger;
        int opens, closes;  // sounds heard in the three seconds after it
    };
    const Step steps[] = {{"Open", 1, 0}, {"Close", 0, 1}, {"Open", 1, 0}};
    std::vector<float> openClip = clipSamples(*t, "Props/DoorOpen");
    std::vector<float> closeClip = clipSamples(*t, "Props/DoorClose");
    double until = 1.5;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.trigger) + " at " + std::to_string(until));
        door->setTrigger(step.trigger);
        until += 3;  // the door's states loop each second
        t->until(until);
        std::vector<float> mix = mixer->takeRendered();
        int opens = 0, closes = 0;
        for (double at : test::onsets(mix, kRate, 0.1f)) {
            double open = likeness(mix, at, openClip), close = likeness(mix, at, closeClip);
            opens += open > 0.6 && open > close;
            closes += close > 0.6 && close > open;
        }
        EXPECT_EQ(opens, step.opens);
        EXPECT_EQ(closes, step.closes);
    }
}

}  // namespace
}  // namespace rs
