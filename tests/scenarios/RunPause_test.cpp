// The run's pause panel on the game's own run scene holds the game's input as free roam's does:
// while it is up no stick, key or finger turns the view or strikes, and what was pushed or held
// during it does nothing after Continue until it has been let go; a run left from the pause
// leaves the next scene's input free; Escape and a gamepad's start open and close it as its
// buttons do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/input.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/input/InputMap.h"
#include "engine/input/VirtualInput.h"
#include "engine/presentation/PresentationInput.h"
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
        t.reset();  // one engine at a time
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

// Through the desktop's own devices, as SDL reports them, so the input map's bindings are in it.
TEST_F(RunPause, EscapeAndAGamepadsStartOpenAndCloseThePauseAndStepBackFromSettings) {
    struct Device {
        const char* name;
        Uint32 down, up;
    };
    const Device devices[] = {
        {"Escape", SDL_KEYDOWN, SDL_KEYUP},
        {"a gamepad's start", SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP},
    };
    for (const Device& d : devices) {
        SCOPED_TRACE(d.name);
        start("");
        engine::PresentationInput sdl{t->engine().input(), engine::inputMapOf(t->engine())};
        auto frame = [&] {
            sdl.endOfEvents(1 / 60.0f);
            t->frames(1);
        };
        auto press = [&] {
            for (Uint32 type : {d.down, d.up}) {
                SDL_Event e{};
                e.type = type;
                e.key.keysym.sym = SDLK_ESCAPE;
                if (type == SDL_CONTROLLERBUTTONDOWN || type == SDL_CONTROLLERBUTTONUP)
                    e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
                sdl.handle(e, 1280, 720, false);
            }
            frame();
        };
        untilUnscaled(1.0);
        struct Step {
            const char* what;
            bool settings;  // a tap on the pause panel's Settings, else a press
            bool paused, settingsOpen;
        } steps[] = {
            {"pressed: the pause opens", false, true, false},
            {"settings opened over the pause", true, true, true},
            {"pressed: back to the pause panel, still paused", false, true, false},
            {"pressed again: the game runs", false, false, false},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            if (s.settings) {
                t->engine().click("PauseSettingsButton");
                frame();
            } else {
                press();
            }
            frame();
            EXPECT_EQ(timeScale() == 0, s.paused);
            EXPECT_EQ(findObject("ContinueButton") != nullptr, s.paused && !s.settingsOpen);
            EXPECT_EQ(findObject("SettingsCloseButton") != nullptr, s.settingsOpen);
        }
    }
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
