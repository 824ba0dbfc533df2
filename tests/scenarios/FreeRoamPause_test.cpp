// Free roam's pause panel on the game's own map: "Pause" stops time and shows the panel; the
// settings panel it opens stores the invert toggle in the preference store at once and shows it;
// Continue lets time run again; Menu loads the menu at full speed; a fresh run reads the stored
// settings back onto the panel. While the panel is open the thumb controls step aside: the
// drags they had end, and no finger or click starts a stick, a look or a round button until
// Continue. A dead player's controls step aside the same way, and stay aside through a pause,
// until the next scene. No key, button, stick or axis acts on the game while the panel is up,
// and nothing pressed or held during the pause acts after Continue until it is let go.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "character/ChangingGun.h"
#include "character/Health.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/PlayerSitDown.h"
#include "character/WeaponAmmo.h"
#include "core/input.h"
#include "core/prefs.h"
#include "core/render.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "engine/input/InputScript.h"
#include "engine/presentation/PresentationControls.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Fixture for the pause tests. The process id in the store's name keeps test processes running
// side by side apart, while every start within one test opens the same file, so a second engine
// can read what the first one wrote.
struct PauseScenario : ::testing::Test {
    std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("rs-pause-" + std::to_string(::getpid()) + ".db");
    // SQLite may keep "-wal" and "-shm" files beside the database, so all three go; removing one
    // that does not exist is no error. The engine is a local of the test body and is destroyed
    // before this runs. A file left behind would carry its settings into the next test of the same
    // process.
    void TearDown() override {
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + end);
    }
    // Builds an engine on the shared store, loads the map and hands it the parsed script; the
    // caller owns the result. The checks are EXPECT because ASSERT returns without a value, which
    // a function returning a pointer cannot do, so a failed load or parse is reported and the test
    // runs on.
    std::unique_ptr<test::TestEngine> start(const char* events) {
        auto t = std::make_unique<test::TestEngine>(test::TestEngineOptions{5, store, true});
        std::string error;
        EXPECT_TRUE(t->engine().scenes().loadNow("FreeRoam", error)) << error;
        auto script = engine::InputScript::parse(events, "pause.json", error);
        EXPECT_TRUE(script) << error;
        // A script that failed to parse is not dereferenced; the engine then runs without one.
        if (script)
            t->engine().setInputScript(std::make_unique<engine::InputScript>(std::move(*script)));
        return t;
    }
    // A missing object or label falls through to a fallback text instead of a null dereference, so
    // the caller's comparison fails with a message rather than a crash.
    static std::string invertText() {
        Object* o = findObject("InvertLookButtonLabel");
        Label* l = o ? o->component<Label>() : nullptr;
        return l ? l->text : "";
    }
};

TEST_F(PauseScenario, PauseStopsTimeAndTheSettingsAreStoredAndShown) {
    auto t = start(R"({"events": [
        {"at": 0.3, "tap": "Pause"},
        {"at": 0.5, "click": "PauseSettingsButton"}, {"at": 0.8, "click": "InvertLookButton"},
        {"at": 0.9, "click": "SettingsCloseButton"}, {"at": 1.0, "click": "ContinueButton"},
        {"at": 1.3, "tap": "Pause"}, {"at": 1.5, "click": "MenuButton"}]})");
    Object* panel = findObject("PausePanel")->find("Panel");
    // Frames are a sixtieth of a second, so 12 of them end at 0.2 s, before the first "Pause" at
    // 0.3 s. The counts below add up: 24 frames are 0.4 s, 52 are 0.87 s.
    t->frames(12);
    EXPECT_FALSE(panel->isActive());
    EXPECT_EQ(timeScale(), 1);
    t->frames(12);  // 0.4 s
    EXPECT_TRUE(panel->isActive());
    EXPECT_EQ(timeScale(), 0) << "paused";
    t->frames(28);  // 0.87 s
    // Read between the toggle's click at 0.8 s and the settings panel's closing at 0.9 s, which
    // shows that the value is stored by the click and does not wait for the panel to close.
    EXPECT_EQ(prefs::get("InvertLook", 0), 1);
    EXPECT_EQ(invertText(), "Invert look: on");
    t->frames(14);  // 1.1 s
    EXPECT_FALSE(panel->isActive());
    EXPECT_EQ(timeScale(), 1) << "continued";
    t->frames(30);  // 1.6 s
    // The second pause at 1.3 s had stopped time, and Menu was clicked at 1.5 s without Continue,
    // so the scale has to be restored on the way to the menu.
    EXPECT_EQ(timeScale(), 1) << "the menu runs at full speed";
    t->frames(2);
    EXPECT_EQ(scenes::loaded().front().name, "Main");

    // Another run reads it back.
    t.reset();
    // The first engine is gone by now, so the setting can only come from the store on disk.
    // Sixteen frames reach 0.27 s, just past the click that opens the settings at 0.2 s.
    auto again = start(R"({"events": [{"at": 0.1, "tap": "Pause"},
                                      {"at": 0.2, "click": "PauseSettingsButton"}]})");
    again->frames(16);
    EXPECT_EQ(invertText(), "Invert look: on");
}

TEST_F(PauseScenario, NoInputActsWhilePausedAndNothingPressedDuringThePauseActsAfterIt) {
    // The presses and axes of 0.6 s are held until 2.0 s, a full second past Continue, so the
    // check at 1.9 s sees them still down. The fresh press at 2.3 s comes after a release, which
    // is what makes it count.
    auto t = start(R"({"events": [
        {"at": 0.3, "tap": "Pause"},
        {"at": 0.5, "tap": "SpotOn"}, {"at": 0.5, "tap": "2"}, {"at": 0.5, "tap": "Jump"},
        {"at": 0.5, "keyDown": "Q"},
        {"at": 0.6, "press": "SitDown"}, {"at": 0.6, "press": "Fire1"},
        {"at": 0.6, "axis": "Vertical", "value": 1}, {"at": 0.6, "axis": "Mouse X", "value": 5},
        {"at": 1.0, "click": "ContinueButton"},
        {"at": 2.0, "release": "SitDown"}, {"at": 2.0, "release": "Fire1"},
        {"at": 2.0, "axis": "Vertical", "value": 0}, {"at": 2.0, "axis": "Mouse X", "value": 0},
        {"at": 2.3, "press": "SitDown"}, {"at": 2.3, "axis": "Vertical", "value": 1},
        {"at": 3.0, "tap": "Pause"}, {"at": 3.2, "tap": "Reboot"},
        {"at": 3.5, "click": "ContinueButton"}]})");
    Object* player = findObject("Player");
    auto* controller = player->component<PhysicsFirstPersonController>();
    auto* sit = player->component<PlayerSitDown>();
    auto* guns = player->component<ChangingGun>();
    auto* pistol = player->find("Main Camera/HandsGun")->component<WeaponAmmo>();
    Light* flashlight = player->find("Main Camera/Flashlight")->component<Light>();
    t->frames(6);
    // The baseline is taken at 0.1 s, before the pause and before any scripted input, and both
    // checks compare against it.
    const bool lightOn = flashlight->enabled();
    const int bullets = pistol->bulletCount;
    const Vec3 at = player->position();
    const Quat facing = player->rotation();
    struct Check {
        double at;
        const char* what;
        bool paused;
    } checks[] = {
        {0.9, "paused, with buttons, keys and axes fed", true},
        {1.9, "after Continue, with what was pressed during the pause still held", false},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        bool jumped = false;
        // Waits on unscaled time, since game time stands still during the pause and a loop on it
        // would never end.
        while (unscaledTime() < c.at) {
            t->frames(1);
            // Gathered every frame, because a jump could start and finish between two checks; the
            // other effects are read once at the end of each stretch.
            jumped |= controller->Jumping() || controller->jumpRequested();
        }
        EXPECT_FALSE(jumped) << "a jump";
        EXPECT_EQ(timeScale() == 0, c.paused);
        EXPECT_EQ(flashlight->enabled(), lightOn) << "the flashlight";
        EXPECT_FALSE(guns->changeAnimation) << "a weapon change";
        EXPECT_FALSE(sit->crouchWanted()) << "a crouch";
        EXPECT_EQ(pistol->bulletCount, bullets) << "a shot";
        EXPECT_LT(distance(player->position(), at), 0.01f) << "a walk";
        EXPECT_EQ(player->rotation(), facing) << "a turn";
    }
    // Let go and pressed again, the buttons and the stick act as ever.
    t->frames(30);  // 2.4 s
    EXPECT_TRUE(sit->crouchWanted());
    t->frames(12);
    EXPECT_GT(distance(player->position(), at), 0.1f);
    while (unscaledTime() < 3.8) t->frames(1);
    // Waiting until 3.8 s goes past the Continue at 3.5 s, so a scene change merely put off until
    // time runs again would show as well.
    EXPECT_EQ(scenes::loaded().front().name, "FreeRoam") << "\"Reboot\" while paused";
}

TEST_F(PauseScenario, TheThumbControlsStepAsideWhilePausedAndNoDragOutlivesThePause) {
    // 1280 x 720: the stick on the left half, the look on the right, Fire1 at (1152, 173).
    auto t = start(R"({"events": [
        {"at": 0.3, "drag": {"from": [250, 200], "to": [250, 400], "seconds": 4}, "pointer": 1},
        {"at": 0.3, "drag": {"from": [700, 360], "to": [1100, 360], "seconds": 4}, "pointer": 2},
        {"at": 0.8, "tap": "Pause"},
        {"at": 1.1, "pointerDown": [1152, 173], "pointer": 3},
        {"at": 1.2, "drag": {"from": [200, 300], "to": [200, 400], "seconds": 0.3}, "pointer": 4},
        {"at": 1.2, "drag": {"from": [900, 300], "to": [1000, 300], "seconds": 0.3}, "pointer": 5},
        {"at": 1.5, "pointerUp": [1152, 173], "pointer": 3},
        {"at": 2.0, "click": "ContinueButton"},
        {"at": 4.6, "tap": "Pause"},
        {"at": 4.8, "drag": {"from": [200, 300], "to": [200, 400], "seconds": 0.6}},
        {"at": 5.0, "click": "ContinueButton"},
        {"at": 5.7, "drag": {"from": [250, 200], "to": [250, 300], "seconds": 0.5}, "pointer": 1}
    ]})");
    // The module comes from the engine and its router is read directly, so a check can tell a
    // stick that is held from an axis that merely has a value.
    auto* thumbs = t->engine().module<engine::ThumbControlsModule>();
    ASSERT_NE(thumbs, nullptr);
    // Each time falls inside the event it judges: at 1.4 s fingers 3, 4 and 5 are all still down,
    // and at 2.3 s the first two drags, which last until 4.3 s, are still moving. At 5.2 s the
    // mouse drag begun at 4.8 s has outlasted the Continue at 5.0 s.
    struct Check {
        double at;
        const char* what;
        bool paused, shown, stick;
        bool walking, looking;  // "Vertical" and "Mouse X" carry a push
    } checks[] = {
        {0.7, "two thumbs walk and look", false, true, true, true, true},
        {1.0, "the pause ends both drags", true, false, false, false, false},
        {1.4, "fingers on a button, the stick and the look start nothing", true, false, false,
         false, false},
        {2.3, "after Continue the drags that outlived the pause stay ended", false, true, false,
         false, false},
        {5.2, "the mouse pressed while paused starts no stick", false, true, false, false, false},
        {5.9, "a fresh finger walks again", false, true, true, true, false},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        bool fired = false;
        while (unscaledTime() < c.at) {
            t->frames(1);
            // Starts afresh for each row and covers every frame since the previous one, so a brief
            // "Fire1" between checks is caught too.
            fired |= input::button("Fire1");
        }
        EXPECT_EQ(timeScale() == 0, c.paused);
        EXPECT_EQ(thumbs->shown(), c.shown) << "drawn only while shown";
        EXPECT_EQ(thumbs->router().stickHeld(), c.stick);
        // The scripted drags go up and to the right, so a working control gives positive values;
        // the comparisons look for that sign only.
        EXPECT_EQ(input::axis("Vertical") > 0.1f, c.walking);
        EXPECT_EQ(input::axis("Mouse X") > 0, c.looking);
        EXPECT_FALSE(fired) << "no round button was pressed";
    }
}

TEST_F(PauseScenario, TheThumbControlsStepAsideAtDeathUntilTheNextScene) {
    // The first drag would last until 4.3 s, so its end by 0.9 s is due to the death. The later
    // fingers try the controls again, before the pause and after Continue.
    auto t = start(R"({"events": [
        {"at": 0.3, "drag": {"from": [250, 200], "to": [250, 400], "seconds": 4}, "pointer": 1},
        {"at": 1.0, "drag": {"from": [200, 300], "to": [200, 400], "seconds": 0.5}, "pointer": 2},
        {"at": 1.0, "pointerDown": [1152, 173], "pointer": 3},
        {"at": 1.4, "pointerUp": [1152, 173], "pointer": 3},
        {"at": 1.6, "tap": "Pause"},
        {"at": 1.9, "click": "ContinueButton"},
        {"at": 2.2, "drag": {"from": [200, 300], "to": [200, 400], "seconds": 0.5}, "pointer": 4}
    ]})");
    auto* thumbs = t->engine().module<engine::ThumbControlsModule>();
    ASSERT_NE(thumbs, nullptr);
    Health* health = findObject("Player")->component<Health>();
    ASSERT_NE(health, nullptr);
    // There is no column for the pause or the look: the script never drags on the look side, and
    // one flag stands for both the held stick and its axis.
    struct Check {
        double at;
        const char* what;
        bool dead, shown, walking;
    } checks[] = {
        {0.7, "alive, the stick walks", false, true, true},
        {0.9, "death ends the drag", true, false, false},
        {1.3, "a fresh finger on the stick or a round button starts nothing", true, false, false},
        {2.0, "the pause's Continue does not bring them back", true, false, false},
        {2.5, "nor does a finger after it", true, false, false},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        // Set before the frames are stepped, so death falls just after the check at 0.7 s; writing
        // it again on each later row keeps the player dead.
        if (c.dead) health->health = 0;  // from the previous check on
        bool fired = false;
        while (unscaledTime() < c.at) {
            t->frames(1);
            fired |= input::button("Fire1");
        }
        EXPECT_EQ(thumbs->shown(), c.shown) << "drawn only while shown";
        EXPECT_EQ(thumbs->router().stickHeld(), c.walking);
        EXPECT_EQ(input::axis("Vertical") > 0.1f, c.walking);
        EXPECT_FALSE(fired) << "no round button was pressed";
    }

    std::string error;
    // The same engine loads the map again, so `thumbs` remains usable, whereas `health` belonged
    // to the scene being replaced and is not touched after this.
    ASSERT_TRUE(t->engine().scenes().loadNow("FreeRoam", error)) << error;
    t->frames(1);
    EXPECT_TRUE(thumbs->shown()) << "the next scene shows its controls";
}

}  // namespace
}  // namespace rs
