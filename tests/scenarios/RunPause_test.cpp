// The run's pause panel on the game's own run scene holds the game's input as free roam's does:
// while it is up no stick, key or finger turns the view or strikes, and what was pushed or held
// during it does nothing after Continue until it has been let go; a run left from the pause
// leaves the next scene's input free.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/input.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/input/VirtualInput.h"
#include "engine/world/SceneSwitcher.h"
#include "gunplay/GunScript.h"
#include "run/GameController.h"
#include "run/TouchLookDrag.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

struct RunPause : ::testing::Test {
    std::unique_ptr<test::TestEngine> t;

    void start(const std::string& events) {
        t = std::make_unique<test::TestEngine>(test::TestEngineOptions{5, {}, true});
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow("GameFPS", error)) << error;
        ASSERT_TRUE(t->playScript(R"({"events": [)" + events + "]}", "pause.json", error)) << error;
    }
    void untilUnscaled(double seconds) {
        while (unscaledTime() < seconds - 1e-6) t->frames(1);
    }
    static TouchLookDrag& look() { return *findWithTag("Player")->component<TouchLookDrag>(); }
    static bool striking() {
        for (GunScript* g : findComponents<GunScript>())
            if (g->meeleAttack) return true;
        return false;
    }
};

TEST_F(RunPause, NoInputActsWhilePausedAndNothingHeldThroughThePauseActsAfterIt) {
    // A gamepad's right stick feeds "Mouse X"; Q strikes with the gun; a finger drags the view.
    start(R"({"at": 1.0, "click": "PauseButton"},
             {"at": 1.2, "axis": "Mouse X", "value": 5}, {"at": 1.2, "keyDown": "Q"},
             {"at": 1.2, "drag": {"from": [300, 300], "to": [900, 300], "seconds": 0.5}},
             {"at": 2.0, "click": "ContinueButton"},
             {"at": 3.0, "axis": "Mouse X", "value": 0}, {"at": 3.0, "keyUp": "Q"},
             {"at": 3.3, "axis": "Mouse X", "value": 5})");
    untilUnscaled(1.1);
    ASSERT_EQ(timeScale(), 0) << "paused";
    const float yaw = look().yaw, pitch = look().pitch;
    struct Check {
        double until;
        const char* what;
        bool paused;
    } checks[] = {
        {1.9, "paused, with the stick pushed, Q held and a finger dragged", true},
        {2.9, "after Continue, with the stick and Q still held from the pause", false},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        bool struck = false;
        while (unscaledTime() < c.until) {
            t->frames(1);
            struck |= striking();
        }
        EXPECT_EQ(timeScale() == 0, c.paused);
        EXPECT_FLOAT_EQ(look().yaw, yaw) << "a turn";
        EXPECT_FLOAT_EQ(look().pitch, pitch) << "a tilt";
        EXPECT_FALSE(struck) << "a strike";
    }
    untilUnscaled(3.6);
    EXPECT_GT(look().yaw, yaw + 1) << "let go and pushed again, the stick turns the view";
}

TEST_F(RunPause, ARunLeftFromThePauseLeavesTheNextSceneItsInput) {
    start(R"({"at": 1.0, "click": "PauseButton"}, {"at": 1.5, "click": "BackButton"})");
    untilUnscaled(1.7);
    ASSERT_EQ(scenes::loaded().front().name, "Main");
    EXPECT_EQ(timeScale(), 1);
    t->engine().input().setButton("Jump", true);
    t->frames(1);
    EXPECT_TRUE(input::button("Jump")) << "the menu's input is not held";
}

}  // namespace
}  // namespace rs
