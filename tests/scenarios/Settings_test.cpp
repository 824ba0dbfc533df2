// The settings panel on the game's own scenes: opened from the menu and from both pause
// panels, its sliders tapped and dragged through input scripts to stored values that the next
// scene reads, the volumes reaching the mixer, invert look and vibration stored, Close (and
// free roam's "Pause") going back to where it was, and the panel fitting every phone shape.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "character/LookSettings.h"
#include "core/prefs.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "engine/input/VirtualInput.h"
#include "engine/media/Audio.h"
#include "engine/ui/ScreenArea.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Drives the settings panel the way a player would: JSON scripts click buttons and tap or drag
// sliders while the engine steps frames, then the tests compare the stored values, the labels and
// the live settings. The engine and the store's path are the shared state. Starting a scene
// replaces the engine but keeps the store, so a value written in one scene can be looked for in
// the next. A scene must be started before events are played or the panel is read, and events
// played later need later times, since the script clock runs on until the next start.
struct SettingsScenario : ::testing::Test {
    std::filesystem::path store = std::filesystem::temp_directory_path() /
                                  ("rs-settings-" + std::to_string(::getpid()) + ".db");
    std::unique_ptr<test::TestEngine> t;

    void TearDown() override {
        // The engine goes first, so that nothing has the store open when its files are deleted.
        // The "-wal" and "-shm" names are the side files SQLite keeps beside a database; removing
        // one that does not exist is no error.
        t.reset();
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + end);
    }
    // A fresh engine on the same store, in `scene`, two frames in.
    void start(const char* scene, bool vibration = false, bool gyroscope = false) {
        // Without this reset the old engine would live until the assignment below, and two engines
        // would have the same store open at once.
        t.reset();
        test::TestEngineOptions o{5, store, true};
        o.vibration = vibration;
        o.gyroscope = gyroscope;
        t = std::make_unique<test::TestEngine>(o);
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow(scene, error)) << error;
        t->frames(2);
    }
    // Plays the events (their times count from the run's start) up to `seconds` of it.
    void play(const std::string& events, double seconds) {
        std::string error;
        ASSERT_TRUE(t->playScript("{\"events\": [" + events + "]}", "settings.json", error))
            << error;
        // An absolute time like those of the events, not a length: after a play up to 0.5, one up
        // to 0.7 runs only 0.2 seconds more. Events later than this stay pending for the next
        // until.
        until(seconds);
    }
    // Unscaled, as script times are: a paused game's clock stands still.
    void until(double seconds) {
        while (unscaledTime() < seconds - 1e-6) t->frames(1);
    }
    static Object* settingsPanel() { return findObject("SettingsPanel"); }
    // Asks the "Panel" child, not the root: the root is still found while the settings are closed,
    // which is also why sliders and labels can be read without opening them.
    static bool open() {
        Object* p = settingsPanel();
        return p && p->find("Panel")->isActive();
    }
    // Null when the name is wrong or the object has no slider; the callers here use the result
    // unchecked, so pass the name of an existing slider.
    static Slider* slider(const char* name) {
        Object* o = settingsPanel()->find(std::string("Panel/SettingsBox/") + name);
        return o ? o->component<Slider>() : nullptr;
    }
    // A missing object or label gives an empty text, so a wrong path shows up as a failed
    // comparison.
    static std::string text(const char* path) {
        Object* o = settingsPanel()->find(std::string("Panel/SettingsBox/") + path);
        Label* l = o ? o->component<Label>() : nullptr;
        return l ? l->text : "";
    }
    // Where the knob's centre is at `fraction` of its travel, in screen pixels.
    static Vec2 along(const char* name, float fraction) {
        Slider::Travel tr = slider(name)->travel();
        return {tr.from.x + (tr.to.x - tr.from.x) * fraction, tr.from.y};
    }
    static std::string point(Vec2 p) {
        return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]";
    }
    static std::string tapAt(double at, Vec2 p) {
        return "{\"at\": " + std::to_string(at) + ", \"pointerDown\": " + point(p) + "}, " +
               "{\"at\": " + std::to_string(at + 0.05) + ", \"pointerUp\": " + point(p) + "}";
    }
    // The drag lasts 0.3 seconds, so a test must run at least to `at` + 0.3 to see its final
    // value, or stop sooner to catch it halfway.
    static std::string dragAt(double at, Vec2 from, Vec2 to) {
        return "{\"at\": " + std::to_string(at) + ", \"drag\": {\"from\": " + point(from) +
               ", \"to\": " + point(to) + ", \"seconds\": 0.3}}";
    }
    // Opens the panel in the menu by its Settings button, through a script click.
    void openFromMenu() {
        start("Main");
        play(R"({"at": 0.1, "click": "SettingsButton"})", 0.2);
        ASSERT_TRUE(open());
    }
};

TEST_F(SettingsScenario, ThePanelOpensFromTheMenuAndBothPausePanelsAndCloseGoesBackThere) {
    struct Case {
        const char* scene;
        const char* openEvents;  // up to 0.3 s
        const char* under;       // shown before the panel opens, hidden while it is up
        bool paused;
    } cases[] = {
        {"Main", R"({"at": 0.2, "click": "SettingsButton"})", "StartButton", false},
        {"GameFPS",
         R"({"at": 0.1, "click": "PauseButton"}, {"at": 0.2, "click": "PauseSettingsButton"})",
         "PanelPause", true},
        {"FreeRoam", R"({"at": 0.1, "tap": "Pause"}, {"at": 0.2, "click": "PauseSettingsButton"})",
         "ContinueButton", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        start(c.scene);
        EXPECT_FALSE(open());
        // The close click is queued together with the opening ones, but the run stops at 0.4,
        // between them, to look at the open panel; the run to 0.6 below lets it happen.
        play(std::string(c.openEvents) + R"(, {"at": 0.5, "click": "SettingsCloseButton"})", 0.4);
        EXPECT_TRUE(open());
        // findObject passes over inactive objects, so finding nothing means hidden here.
        EXPECT_FALSE(findObject(c.under)) << "what lies under it is hidden";
        EXPECT_EQ(timeScale() == 0, c.paused);
        until(0.6);
        EXPECT_FALSE(open());
        ASSERT_TRUE(findObject(c.under)) << "and given back";
        EXPECT_TRUE(findObject(c.under)->isActiveInTree());
        EXPECT_EQ(timeScale() == 0, c.paused) << "a paused game is found paused";
        EXPECT_EQ(scenes::loaded().front().name, c.scene);
    }
}

TEST_F(SettingsScenario, FreeRoamsPauseKeyGoesBackFromTheSettingsToThePausePanelStillPaused) {
    start("FreeRoam");
    // The same key is tapped twice: the first tap pauses, the second arrives with the settings
    // open and must close only those, leaving the clock stopped.
    play(R"({"at": 0.1, "tap": "Pause"}, {"at": 0.2, "click": "PauseSettingsButton"},
            {"at": 0.4, "tap": "Pause"})",
         0.5);
    EXPECT_FALSE(open());
    ASSERT_TRUE(findObject("ContinueButton"));
    EXPECT_TRUE(findObject("ContinueButton")->isActiveInTree());
    EXPECT_EQ(timeScale(), 0);
    play(R"({"at": 0.6, "tap": "Pause"})", 0.7);
    EXPECT_EQ(timeScale(), 1) << "the next press continues the game";
}

TEST_F(SettingsScenario, TheSensitivitySliderTapsAndDragsToAStoredValueThatTheNextSceneReads) {
    struct Case {
        const char* name;
        bool drag;
        float from, to;  // fractions of the knob's travel; a tap is at `to`
        // The travel covers 20 to 300, so a fraction f gives 20 + 280 * f, rounded to a whole ten:
        // 0.5 gives 160, and 0.3 gives 104, stored as 100.
        int hundredths;  // 0.2 to 3.0 in tenths
        const char* shown;
    } cases[] = {
        {"a tap at the middle", false, 0, 0.5f, 160, "Look sensitivity 1.60"},
        {"a tap at the start", false, 0, 0, 20, "Look sensitivity 0.20"},
        {"a drag from the knob to three quarters", true, 0, 0.75f, 230, "Look sensitivity 2.30"},
        {"a drag past the end", true, 0.75f, 1.4f, 300, "Look sensitivity 3.00"},
        {"a tap between two tenths", false, 0, 0.3f, 100, "Look sensitivity 1.00"},
    };
    openFromMenu();
    double at = 0.3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 to = along("SensitivitySlider", c.to);
        play(c.drag ? dragAt(at, along("SensitivitySlider", c.from), to) : tapAt(at, to), at + 0.5);
        // Each case takes a slot of 0.6 seconds: its gesture is over by 0.3, it is checked at 0.5,
        // and the next one starts after that.
        at += 0.6;
        EXPECT_EQ(prefs::get("LookSensitivity", 0), c.hundredths);
        EXPECT_EQ(text("SensitivityText"), c.shown);
    }
    // The last case left 100, so 230 has to come from this tap before the other scenes are asked
    // for it.
    play(tapAt(at, along("SensitivitySlider", 0.75f)), at + 0.2);
    ASSERT_EQ(prefs::get("LookSensitivity", 0), 230);
    for (const char* next : {"GameFPS", "FreeRoam", "Main"}) {
        SCOPED_TRACE(next);
        start(next);
        EXPECT_EQ(look::sensitivityHundredths(), 230) << "read at the scene's start";
        EXPECT_FLOAT_EQ(slider("SensitivitySlider")->value(), 230);
        EXPECT_EQ(text("SensitivityText"), "Look sensitivity 2.30");
    }
}

TEST_F(SettingsScenario, TheVolumesReachTheMixerWhileTheSlidersMoveAndAtEverySceneStart) {
    start("Main");
    // Fetches the module on every call, because start replaces the engine and a kept pointer would
    // dangle.
    auto gains = [this] { return t->engine().module<engine::AudioModule>()->volumes(); };
    EXPECT_EQ(gains(), (engine::MixVolumes{1, 1, 0.7f})) << "the defaults of a fresh store";
    play(R"({"at": 0.1, "click": "SettingsButton"})", 0.2);
    EXPECT_EQ(text("MasterVolumeText"), "Master volume 100");
    EXPECT_EQ(text("MusicVolumeText"), "Music volume 70");
    struct Case {
        const char* slider;
        const char* label;
        const char* key;
        // A pointer to member, so that one loop can read a different gain in each case.
        float engine::MixVolumes::*gain;
        int before;
        float fraction;
        int percent;
        const char* shown;
    } cases[] = {
        {"MasterVolumeSlider", "MasterVolumeText", "MasterVolume", &engine::MixVolumes::master, 100,
         0.5f, 50, "Master volume 50"},
        {"EffectsVolumeSlider", "EffectsVolumeText", "EffectsVolume", &engine::MixVolumes::effects,
         100, 0, 0, "Effects volume 0"},
        {"MusicVolumeSlider", "MusicVolumeText", "MusicVolume", &engine::MixVolumes::music, 70,
         0.25f, 25, "Music volume 25"},
    };
    double at = 0.3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        // The drag has to begin on the knob, which stands at the stored default: full for master
        // and effects, lower for music.
        Vec2 knob = along(c.slider, slider(c.slider)->fraction());
        play(dragAt(at, knob, along(c.slider, c.fraction)), at + 0.2);
        ASSERT_TRUE(t->engine().input().pointer()) << "two thirds of the way, still dragging";
        // The fallback of -1 lies outside the range, so a key not yet written fails the lower
        // bound below. For master, an even drag from 100 to 50 would be near 67 here.
        int midway = prefs::get(c.key, -1);
        EXPECT_LT(midway, c.before);
        EXPECT_GT(midway, c.percent);
        EXPECT_FLOAT_EQ(gains().*c.gain, static_cast<float>(midway) / 100) << "heard as it moves";
        until(at + 0.5);
        at += 0.6;
        EXPECT_EQ(prefs::get(c.key, -1), c.percent);
        EXPECT_FLOAT_EQ(gains().*c.gain, static_cast<float>(c.percent) / 100);
        EXPECT_EQ(text(c.label), c.shown);
    }
    // All three together, which shows that moving one slider left the others' gains alone.
    EXPECT_EQ(gains(), (engine::MixVolumes{0.5f, 0, 0.25f}));
    for (const char* next : {"GameFPS", "FreeRoam", "Shop", "LoadScene"}) {
        SCOPED_TRACE(next);
        start(next);
        EXPECT_EQ(gains(), (engine::MixVolumes{0.5f, 0, 0.25f})) << "applied at its start";
    }
}

TEST_F(SettingsScenario, InvertLookIsStoredAndReadAndVibrationIsOfferedOnlyWhereTheDeviceHasIt) {
    openFromMenu();
    EXPECT_EQ(text("InvertLookButton/InvertLookButtonLabel"), "Invert look: off");
    // Unlike findObject, find on a parent also returns an inactive child, so a hidden button can
    // be asked for its state.
    EXPECT_FALSE(settingsPanel()->find("Panel/SettingsBox/VibrationButton")->isActive())
        << "the desktop cannot vibrate";
    play(R"({"at": 0.3, "click": "InvertLookButton"})", 0.4);
    EXPECT_EQ(prefs::get("InvertLook", 0), 1);
    EXPECT_EQ(text("InvertLookButton/InvertLookButtonLabel"), "Invert look: on");

    // The second argument gives this engine a device that can vibrate. Invert look was switched on
    // in the previous engine and is now expected from the store.
    start("FreeRoam", true);
    EXPECT_TRUE(look::inverted());
    play(R"({"at": 0.1, "tap": "Pause"}, {"at": 0.2, "click": "PauseSettingsButton"})", 0.3);
    EXPECT_EQ(text("InvertLookButton/InvertLookButtonLabel"), "Invert look: on");
    ASSERT_TRUE(settingsPanel()->find("Panel/SettingsBox/VibrationButton")->isActive());
    EXPECT_EQ(text("VibrationButton/VibrationButtonLabel"), "Vibration: on");
    play(R"({"at": 0.4, "click": "VibrationButton"})", 0.5);
    // The fallback is 1, so only a stored 0 passes; the switches that start off are read with a
    // fallback of 0 for the same reason.
    EXPECT_EQ(prefs::get("Vibration", 1), 0);
    EXPECT_EQ(text("VibrationButton/VibrationButtonLabel"), "Vibration: off");
}

TEST_F(SettingsScenario, GyroAimIsOfferedOnlyWhereTheDeviceHasAGyroscopeOffFirstAndStored) {
    openFromMenu();
    EXPECT_FALSE(settingsPanel()->find("Panel/SettingsBox/GyroAimButton")->isActive())
        << "the desktop has no gyroscope";

    // Vibration stays off and only the gyroscope is present, so the button's appearance depends on
    // that alone.
    start("FreeRoam", false, true);
    play(R"({"at": 0.1, "tap": "Pause"}, {"at": 0.2, "click": "PauseSettingsButton"})", 0.3);
    ASSERT_TRUE(settingsPanel()->find("Panel/SettingsBox/GyroAimButton")->isActive());
    EXPECT_EQ(text("GyroAimButton/GyroAimButtonLabel"), "Gyro aim: off");
    play(R"({"at": 0.4, "click": "GyroAimButton"})", 0.5);
    EXPECT_EQ(prefs::get("GyroAim", 0), 1);
    EXPECT_TRUE(look::gyroAim());
    EXPECT_EQ(text("GyroAimButton/GyroAimButtonLabel"), "Gyro aim: on");

    start("Main", false, true);
    EXPECT_EQ(prefs::get("GyroAim", 0), 1) << "kept in the store";
}

// Every part inside the box and the box inside what the banner's band leaves clear, no two
// controls overlapping, on 16:9, 19.5:9, 20:9, 4:3 and a portrait phone; each control as tall
// as a fingertip wherever the game is held sideways (upright, the whole layout shrinks to fit).
TEST_F(SettingsScenario, ThePanelFitsEveryPhoneShapeWithNoTwoControlsOverlapping) {
    openFromMenu();
    // Strict comparisons, so controls that merely touch do not overlap: one from 0 to 100 and one
    // starting at 100 are apart. The inside test below is inclusive, so a part may lie flush with
    // the box's edge.
    auto overlap = [](Rect a, Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    auto inside = [](Rect r, Rect box) {
        return r.x >= box.x && r.y >= box.y && r.x + r.width <= box.x + box.width &&
               r.y + r.height <= box.y + box.height;
    };
    struct Shape {
        int width, height;
    } shapes[] = {{1280, 720}, {1280, 590}, {1280, 576}, {1024, 768}, {590, 1280}};
    Object* box = settingsPanel()->find("Panel/SettingsBox");
    ASSERT_NE(box, nullptr);
    for (Shape s : shapes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        t->engine().resizeScreen(s.width, s.height);
        Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        // Read again after each resize, since the rectangle follows the screen; the box object
        // itself stays the same.
        Rect boxRect = box->component<UiRect>()->screenRect();
        EXPECT_TRUE(inside(boxRect, screen));
        EXPECT_TRUE(inside(boxRect, engine::screenArea(t->engine()).clear)) << "the banner's band";
        std::vector<std::pair<std::string, Rect>> controls;
        for (Object* part : box->children()) {
            Rect r = part->component<UiRect>()->screenRect();
            EXPECT_TRUE(inside(r, boxRect)) << part->name << " leaves the box";
            // Labels must lie inside the box too, but only buttons and sliders go on to the height
            // and overlap checks.
            if (!part->component<Button>() && !part->component<Slider>()) continue;
            if (s.width > s.height) {
                EXPECT_GE(r.height, 40) << part->name;
            }
            // Each control is compared with those before it, so every pair is checked once and
            // none with itself.
            for (const auto& [other, o] : controls)
                EXPECT_FALSE(overlap(r, o)) << part->name << " and " << other;
            controls.emplace_back(part->name, r);
        }
        // Four sliders and four buttons. Activity is not tested in the loop, so the vibration and
        // gyro buttons count and must fit although this device hides them; the number also keeps
        // the loop from passing on an empty box.
        EXPECT_EQ(controls.size(), 8u);
    }
}

}  // namespace
}  // namespace rs
