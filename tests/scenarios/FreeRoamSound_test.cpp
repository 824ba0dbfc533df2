// What free roam sounds like, rendered through OpenAL Soft's loopback device for exactly the
// frames a headless run played: a walking player's steps come at the walking pace and a
// player standing still makes none; a tap on the pause panels clicks while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/media/SoundMixer.h"
#include "engine/world/SceneSwitcher.h"
#include "support/Onsets.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

constexpr int kRate = 22050;

struct FreeRoamSound : ::testing::Test {
    std::unique_ptr<test::TestEngine> t;
    engine::SoundMixer* mixer = nullptr;

    // Free roam from the player's own start, the music turned off in the settings so only the
    // world is heard.
    void start(const std::string& script) {
        t.reset();
        t = std::make_unique<test::TestEngine>(test::TestEngineOptions{3, {}, true});
        prefs::set("MusicVolume", 0);  // as the player leaves it: each scene applies it at start
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow("FreeRoam", error)) << error;
        mixer = engine::installLoopbackSound(t->engine(), kRate, error);
        ASSERT_NE(mixer, nullptr) << error;
        ASSERT_TRUE(t->playScript(script, "steps.json", error)) << error;
        t->until(0.5);  // settled on the ground
        mixer->takeRendered();
    }
};

TEST_F(FreeRoamSound, WalkingStepsAtTheWalkingPaceAndStandingStillIsSilent) {
    start(R"({"events": [{"at": 0.5, "axis": "Vertical", "value": 1}]})");
    t->until(3.5);
    std::vector<double> walking = test::onsets(mixer->takeRendered(), kRate, 0.1f);
    ASSERT_GE(walking.size(), 4u);
    // One step each 0.5 s of walking (the step timer's wait while not aiming).
    double pace = (walking.back() - walking.front()) / static_cast<double>(walking.size() - 1);
    EXPECT_NEAR(pace, 0.5, 0.05);
    EXPECT_GE(walking.size(), 5u);
    EXPECT_LE(walking.size(), 7u);

    start(R"({"events": []})");
    t->until(3.5);
    EXPECT_TRUE(test::onsets(mixer->takeRendered(), kRate, 0.1f).empty());
}

TEST_F(FreeRoamSound, EveryTapOnThePausedGamesPanelsClicksInTheFrameItIsMade) {
    struct Tap {
        double at;  // real seconds
        const char* button;
    };
    const Tap taps[] = {
        {1.0, "PauseButton"},          // the click that pauses
        {1.5, "PauseSettingsButton"},  // on the pause panel
        {2.0, "InvertLookButton"},     // on the settings panel over it
        {2.5, "SettingsCloseButton"},
    };
    std::string events;
    for (const Tap& tap : taps)
        events += std::string(events.empty() ? "" : ",") + R"({"at": )" + std::to_string(tap.at) +
                  R"(, "click": ")" + tap.button + R"("})";
    start(R"({"events": [)" + events + "]}");
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.button);
        while (unscaledTime() < tap.at - 1e-6) t->frames(1);
        mixer->takeRendered();
        t->frames(1);
        EXPECT_EQ(timeScale(), 0) << "paused";
        std::vector<float> frame = mixer->takeRendered();
        float peak = 0;
        for (float v : frame) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.05f);
    }
}

}  // namespace
}  // namespace rs
